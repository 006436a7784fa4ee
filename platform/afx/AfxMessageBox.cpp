// Message boxes go through the process-wide hook when one is installed, so that tests see
// the boxes of every module (each links its own copy of this code).
#include "AfxMessageBox.h"
#include "AfxModuleState.h"
#include "CString.h"

// Shows a message box or, when a process-wide hook is installed, returns the hook's answer without
// showing one. Both AfxMessageBox overloads end up here, the resource one by way of the text one.
// Hook and context are read and replaced as a pair under the process block's lock.
int AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    AFX_MESSAGEBOX_HOOK hook = nullptr;
    void* context = nullptr;
    if (AFX_PROCESS_BLOCK* block = AfxGetProcessBlock()) {
        AfxProcessBlockLock lock(block);
        hook = block->m_pfnMessageBoxHook;
        context = block->m_pMessageBoxHookContext;
    }
    // Called after the lock is released, so a hook may itself install or remove hooks.
    if (hook)
        return hook(context, lpszText, lpszCaption, nType);
    return MessageBoxA(hWndOwner, lpszText, lpszCaption, nType);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT)
{
    LPCSTR caption = AfxGetAppName();
    if (!lpszText)
        lpszText = "";
    return AfxShowMessageBox(GetActiveWindow(), lpszText, caption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    text.LoadString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp);
}

// Without a process block nothing is installed, and the previous hook and context come back as
// null.
void AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfnHook, void* pContext,
                          AFX_MESSAGEBOX_HOOK* ppfnPrevHook, void** ppPrevContext)
{
    AFX_MESSAGEBOX_HOOK prevHook = nullptr;
    void* prevContext = nullptr;
    if (AFX_PROCESS_BLOCK* block = AfxGetProcessBlock()) {
        AfxProcessBlockLock lock(block);
        prevHook = block->m_pfnMessageBoxHook;
        prevContext = block->m_pMessageBoxHookContext;
        block->m_pfnMessageBoxHook = pfnHook;
        block->m_pMessageBoxHookContext = pContext;
    }
    if (ppfnPrevHook)
        *ppfnPrevHook = prevHook;
    if (ppPrevContext)
        *ppPrevContext = prevContext;
}
