// Per-thread state of this module's copy of the framework, in a TLS slot of its own.
#include "AfxThreadState.h"
#include "AfxTlsSlot.h"
#include "CWnd.h"
#include "CDC.h"
#include "CGdiObject.h"
#include <new>

namespace {

// Each thread's AFX_MODULE_THREAD_STATE, made on first use.
AfxTlsSlot g_threadStateSlot;

DWORD ThreadStateSlot(bool create) { return g_threadStateSlot.Get(create); }

} // namespace

AFX_MODULE_THREAD_STATE* AfxGetModuleThreadState()
{
    DWORD lastError = GetLastError();
    DWORD slot = ThreadStateSlot(true);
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
    DWORD slot = ThreadStateSlot(false);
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
