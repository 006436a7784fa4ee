// Bitmaps loaded from the module's resource chain.
#include "CBitmap.h"
#include "AfxResource.h"

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    HINSTANCE h = AfxFindResourceHandle(MAKEINTRESOURCEA(nIDResource), reinterpret_cast<LPCSTR>(RT_BITMAP));
    return Attach(::LoadBitmapA(h, MAKEINTRESOURCEA(nIDResource)));
}
