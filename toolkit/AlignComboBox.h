// An anchored combo box (see AlignCtrl.h).
#pragma once

#include "AlignCtrl.h"

class AlignComboBox : public AlignCtrl<CComboBox> {
    DECLARE_DYNCREATE(AlignComboBox)
protected:
    DECLARE_MESSAGE_MAP()
};
