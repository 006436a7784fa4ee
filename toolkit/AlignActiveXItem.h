// An anchored window (the base of the ActiveX control wrappers) (see AlignCtrl.h).
#pragma once

#include "AlignCtrl.h"

class AlignActiveXItem : public AlignCtrl<CWnd> {
    DECLARE_DYNCREATE(AlignActiveXItem)
protected:
    DECLARE_MESSAGE_MAP()
};
