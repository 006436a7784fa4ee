// The run-time class and (empty) message map of the anchored static label.
#include "AlignLabel.h"

// The framework's control class has no run-time class of its own: CWnd stands for it.
IMPLEMENT_DYNCREATE(AlignLabel, CWnd)

BEGIN_MESSAGE_MAP(AlignLabel, CStatic)
END_MESSAGE_MAP()
