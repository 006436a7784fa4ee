// The heavy headers every test program includes, precompiled once per program.
#pragma once
#ifdef __cplusplus
#include <windows.h>
#include <ole2.h>
#include <comdef.h>
#include <gtest/gtest.h>
#endif
