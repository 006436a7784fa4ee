// The run-time class and (empty) message map of the anchored progress bar.
#include "AlignProgress.h"

// The framework's control class has no run-time class of its own: CWnd stands for it.
IMPLEMENT_DYNCREATE(AlignProgress, CWnd)

BEGIN_MESSAGE_MAP(AlignProgress, CProgressCtrl)
END_MESSAGE_MAP()
