// The platform subkey under which this build's architecture registers type libraries
// (HKCR\TypeLib\{libid}\maj.min\lcid\<platform>): the 32-bit product reads "win32".
#pragma once

#ifdef _WIN64
#define TYPELIB_PLATFORM "win64"
#define TYPELIB_PLATFORM_W L"win64"
#else
#define TYPELIB_PLATFORM "win32"
#define TYPELIB_PLATFORM_W L"win32"
#endif
