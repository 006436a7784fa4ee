// The COM object of the TellerOrdersDlg dialog.
#pragma once
#include "DialogClassIds.h"
#include "TellerDialogObject.h"
#include "TellerOrdersDlg.h"
#include "TilloraResource.h"

class ATL_NO_VTABLE CoTellerOrdersDlg : public TellerDialogObject<CoTellerOrdersDlg, TellerOrdersDlg, &CLSID__TellerOrdersDlg> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_TELLERORDERSDLG)
};
