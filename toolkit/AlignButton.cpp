// The run-time class and (empty) message map of the anchored button.
#include "AlignButton.h"

IMPLEMENT_DYNCREATE(AlignButton, CButton)

BEGIN_MESSAGE_MAP(AlignButton, CButton)
END_MESSAGE_MAP()
