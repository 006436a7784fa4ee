// The run-time class and (empty) message map of the anchored edit control.
#include "AlignEdit.h"

// The framework's control class has no run-time class of its own: CWnd stands for it.
IMPLEMENT_DYNCREATE(AlignEdit, CWnd)

BEGIN_MESSAGE_MAP(AlignEdit, CEdit)
END_MESSAGE_MAP()
