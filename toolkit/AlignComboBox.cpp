// The run-time class and (empty) message map of the anchored combo box.
#include "AlignComboBox.h"

// The framework's control class has no run-time class of its own: CWnd stands for it.
IMPLEMENT_DYNCREATE(AlignComboBox, CWnd)

BEGIN_MESSAGE_MAP(AlignComboBox, CComboBox)
END_MESSAGE_MAP()
