// List view run-time class (screens test IsKindOf on it).
#include "CListCtrl.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
