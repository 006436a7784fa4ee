// The system headers that nearly every product source file includes. Parsing them is most of
// a small file's compile time, so each build tree parses them once, into this precompiled
// header, which every target of our own (other than the test programs) reuses.
#pragma once
#ifdef __cplusplus
#include <windows.h>
#include <commctrl.h>
#include <olectl.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#endif
