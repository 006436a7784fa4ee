// An anchored button (see AlignCtrl.h).
#pragma once

#include "AlignCtrl.h"

class AlignButton : public AlignCtrl<CButton> {
    DECLARE_DYNCREATE(AlignButton)
protected:
    DECLARE_MESSAGE_MAP()
};
