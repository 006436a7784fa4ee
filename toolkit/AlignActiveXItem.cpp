// The run-time class and (empty) message map of the anchored ActiveX item window.
#include "AlignActiveXItem.h"

IMPLEMENT_DYNCREATE(AlignActiveXItem, CWnd)

BEGIN_MESSAGE_MAP(AlignActiveXItem, CWnd)
END_MESSAGE_MAP()
