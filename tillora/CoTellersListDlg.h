// The COM object of the TellersListDlg dialog.
#pragma once
#include "DialogClassIds.h"
#include "TellerDialogObject.h"
#include "TellersListDlg.h"
#include "TilloraResource.h"

class ATL_NO_VTABLE CoTellersListDlg : public TellerDialogObject<CoTellersListDlg, TellersListDlg, &CLSID__TellersListDlg> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_TELLERSLISTDLG)
};
