// An anchored static label (see AlignCtrl.h).
#pragma once

#include "AlignCtrl.h"

class AlignLabel : public AlignCtrl<CStatic> {
    DECLARE_DYNCREATE(AlignLabel)
protected:
    DECLARE_MESSAGE_MAP()
};
