// An anchored edit control (see AlignCtrl.h).
#pragma once

#include "AlignCtrl.h"

class AlignEdit : public AlignCtrl<CEdit> {
    DECLARE_DYNCREATE(AlignEdit)
protected:
    DECLARE_MESSAGE_MAP()
};
