// The one place where the copies of the framework linked into the modules of one process
// meet: a small block of memory, shared by name within the process. It carries what must
// be process-wide, such as the message-box hook a test installs.
#pragma once

#include <windows.h>

typedef int (*AFX_MESSAGEBOX_HOOK)(void* pContext, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);

struct AFX_PROCESS_BLOCK {
    volatile LONG m_lock;
    AFX_MESSAGEBOX_HOOK m_pfnMessageBoxHook;
    void* m_pMessageBoxHookContext;
};

// NULL when the block cannot be mapped, or after this module's copy let it go.
AFX_PROCESS_BLOCK* AfxGetProcessBlock();

// Short spin lock over the block's fields.
class AfxProcessBlockLock {
public:
    explicit AfxProcessBlockLock(AFX_PROCESS_BLOCK* pBlock);
    ~AfxProcessBlockLock();

private:
    AfxProcessBlockLock(const AfxProcessBlockLock&) = delete;
    AfxProcessBlockLock& operator=(const AfxProcessBlockLock&) = delete;

    AFX_PROCESS_BLOCK* m_pBlock;
};

// Unmaps this module's view; called on unload.
void AfxTermProcessBlock();
