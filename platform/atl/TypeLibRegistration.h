// Registration of a module's type library (its TYPELIB resource).
//
// Two things differ from calling the system's RegisterTypeLib alone:
// * An interface that the library merely references from another library is copied into it
//   by the IDL compiler, and the system would then point that interface's registration at
//   this library (and delete it again on unregistration). A registration under
//   HKCR\Interface that names another library is put back as it was, both ways.
//   Only the first library to register an interface owns it: register the library that
//   defines an interface before the libraries that copy it.
// * A library registered for one locale (0x409) is not found under other locales (0, 0x408,
//   LOCALE_USER_DEFAULT); the library is also registered as locale-neutral (0), which every
//   locale falls back to.
#pragma once

#include <windows.h>

// lpszIndex: NULL for TYPELIB 1, or L"\\n" for resource n.
HRESULT WINAPI AtlRegisterTypeLib(HINSTANCE hInstTypeLib, LPCOLESTR lpszIndex);
HRESULT WINAPI AtlUnRegisterTypeLib(HINSTANCE hInstTypeLib, LPCOLESTR lpszIndex);
