// The module's message box: the current module's application name as caption, owned by the
// thread's active window. A test answers every box of every module in the process through
// a hook it installs (AfxSetMessageBoxHook, or the AfxMessageBoxRecorder helper).
#pragma once

#include "AfxProcessBlock.h"
#include <windows.h>

int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// The box with its own caption and owner, answered by the hook when one is installed.
int AfxShowMessageBox(HWND hWndOwner, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);

// Installs pfnHook (NULL removes it) process-wide; the hook's answer (IDOK, IDYES...) is
// returned in place of showing the box. The previous hook comes back through the pointers.
void AfxSetMessageBoxHook(AFX_MESSAGEBOX_HOOK pfnHook, void* pContext,
                          AFX_MESSAGEBOX_HOOK* ppfnPrevHook = nullptr, void** ppPrevContext = nullptr);
