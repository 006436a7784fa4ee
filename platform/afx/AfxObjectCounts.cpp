// Counting the live windows, GDI objects and temporary wrappers of the calling module and
// thread from the framework's handle maps.
#include "AfxObjectCounts.h"
#include "AfxThreadState.h"

AfxObjectCounts AfxGetObjectCounts()
{
    const AFX_MODULE_THREAD_STATE* state = AfxGetModuleThreadState();
    // A handle freed behind its wrapper's back answers 0 here, so it is not counted as live.
    auto gdiAlive = [](HANDLE h) { return ::GetObjectType(h) != 0; };
    AfxObjectCounts counts;
    counts.gdiObjects = state->m_gdiObjects.CountPermanent(gdiAlive) + state->m_dcs.CountPermanent(gdiAlive);
    counts.windows = state->m_windows.CountPermanent([](HWND h) { return ::IsWindow(h) != FALSE; });
    counts.temporaries = state->m_windows.TemporaryCount() + state->m_dcs.TemporaryCount() +
                         state->m_gdiObjects.TemporaryCount();
    return counts;
}
