// Installs a COM error object (description, source ProgID, interface) as the thread's error
// information and returns the HRESULT to hand back; 0 stands for DISP_E_EXCEPTION.
#pragma once

#include <windows.h>
#include <oleauto.h>

HRESULT WINAPI AtlReportError(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid = GUID_NULL,
                              HRESULT hRes = 0);
// The description in the ANSI code page.
HRESULT WINAPI AtlReportError(const CLSID& clsid, LPCSTR lpszDesc, const IID& iid = GUID_NULL,
                              HRESULT hRes = 0);
// The description from string resource nID of hInst (NULL: the module this code is linked
// into).
HRESULT WINAPI AtlReportError(const CLSID& clsid, UINT nID, const IID& iid = GUID_NULL,
                              HRESULT hRes = 0, HINSTANCE hInst = NULL);
