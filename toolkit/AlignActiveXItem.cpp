#include "AlignActiveXItem.h"

IMPLEMENT_DYNCREATE(AlignActiveXItem, CWnd)

BEGIN_MESSAGE_MAP(AlignActiveXItem, CWnd)
END_MESSAGE_MAP()
