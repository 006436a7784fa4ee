// A MemoryBitmap as the framework's device context, for tests of code that paints into a CDC
// (programs that link the framework).
#pragma once
#include <afxwin.h>
#include "MemoryBitmap.h"

class MemoryDC : public CDC {
public:
    MemoryDC(int cx, int cy) : m_bitmap(cx, cy) { Attach(m_bitmap.Dc()); }
    ~MemoryDC() override { Detach(); }

private:
    testsupport::MemoryBitmap m_bitmap;
};
