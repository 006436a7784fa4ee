// How the two teller lists are shown: embedded in the host's window when it gives one,
// otherwise through the host's view manager (or modally while a modal run is up).
#pragma once
#include <CBasicDlg.h>

// Raises _com_error when the embedded window cannot be made, so that a failed Show is not
// reported as shown.
void ShowTellerDialog(CBasicDlg& dialog, long parentWindow);
// The dialog's window embedded in the host's window; raises _com_error when it cannot be made.
void CreateEmbedded(CBasicDlg& dialog, long parentWindow);
