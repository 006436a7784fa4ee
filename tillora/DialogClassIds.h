// The class ids of Tillora's four dialog classes by the names the module's code uses; the
// type library names the coclasses without the second underscore.
#pragma once
#include "Tillora.h"

inline const CLSID& CLSID__RetailReceiptDlg = CLSID_RetailReceiptDlg;
inline const CLSID& CLSID__TellersListDlg = CLSID_TellersListDlg;
inline const CLSID& CLSID__TellerDlg = CLSID_TellerDlg;
inline const CLSID& CLSID__TellerOrdersDlg = CLSID_TellerOrdersDlg;
