// The dialog side of the host's composite tree view ActiveX control: an anchored child whose
// control interface the dialog asks for through GetControlUnknown.
#pragma once

#include <FlyOutWnd.h>

class CComposTreeView : public FlyOutWnd {
public:
    CComposTreeView() {}
};
