// The COM object of the TellerDlg dialog.
#pragma once
#include "DialogClassIds.h"
#include "TellerDialogObject.h"
#include "TellerDlg.h"
#include "TilloraResource.h"

class ATL_NO_VTABLE CoTellerDlg : public TellerDialogObject<CoTellerDlg, TellerDlg, &CLSID__TellerDlg> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_TELLERDLG)
};
