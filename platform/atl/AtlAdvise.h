// Subscribing a sink to an object's connection point, and ending the subscription.
#pragma once

#include <windows.h>
#include <ocidl.h>

// *pdw receives the cookie that AtlUnadvise takes back.
HRESULT WINAPI AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw);
HRESULT WINAPI AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw);
