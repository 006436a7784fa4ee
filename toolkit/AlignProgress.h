// An anchored progress bar; never laid out (see AlignCtrl.h).
#pragma once

#include "AlignCtrl.h"

class AlignProgress : public AlignCtrl<CProgressCtrl> {
    DECLARE_DYNCREATE(AlignProgress)
protected:
    DECLARE_MESSAGE_MAP()
};
