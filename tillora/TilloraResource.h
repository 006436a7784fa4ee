// Resource ids of Tillora.dll.
#pragma once

#define IDS_PROJNAME                   100

// Registrar scripts of the dialog classes.
#define IDR_RETAILRECEIPTDLG           202
#define IDR_TELLERDLG                  206
#define IDR_TELLERSLISTDLG             207
#define IDR_TELLERORDERSDLG            208
