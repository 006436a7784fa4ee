// Per-thread state of this module's copy of the framework, in a TLS slot of its own.
#include "AfxThreadState.h"
#include "CWnd.h"
#include "CDC.h"
#include "CGdiObject.h"
#include <new>

namespace {

volatile LONG g_slot = 0;   // slot index + 1; 0 none yet; -1 after unload

DWORD Slot(bool create)
{
    LONG v = g_slot;
    if (v > 0)
        return static_cast<DWORD>(v - 1);
    if (v < 0 || !create)
        return TLS_OUT_OF_INDEXES;
    DWORD index = TlsAlloc();
    if (index == TLS_OUT_OF_INDEXES)
        return index;
    LONG prev = InterlockedCompareExchange(&g_slot, static_cast<LONG>(index) + 1, 0);
    if (prev == 0)
        return index;
    TlsFree(index);
    return prev > 0 ? static_cast<DWORD>(prev - 1) : TLS_OUT_OF_INDEXES;
}

} // namespace

AFX_MODULE_THREAD_STATE* AfxGetModuleThreadState()
{
    DWORD lastError = GetLastError();
    DWORD slot = Slot(true);
    if (slot == TLS_OUT_OF_INDEXES)
        throw std::bad_alloc();
    auto* p = static_cast<AFX_MODULE_THREAD_STATE*>(TlsGetValue(slot));
    if (!p) {
        p = new AFX_MODULE_THREAD_STATE;
        TlsSetValue(slot, p);
    }
    SetLastError(lastError);
    return p;
}

void AfxTermModuleThreadState()
{
    DWORD slot = Slot(false);
    if (slot == TLS_OUT_OF_INDEXES)
        return;
    auto* p = static_cast<AFX_MODULE_THREAD_STATE*>(TlsGetValue(slot));
    TlsSetValue(slot, nullptr);
    delete p;
}

void AfxDeleteTempMaps()
{
    AFX_MODULE_THREAD_STATE* s = AfxGetModuleThreadState();
    if (s->m_nDispatchDepth != 0)
        return;
    s->m_windows.DeleteTemp();
    s->m_dcs.DeleteTemp();
    s->m_gdiObjects.DeleteTemp();
}
