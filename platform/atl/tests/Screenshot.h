// Pictures of test windows for people to look at (nothing is asserted on them).
#pragma once

#include <windows.h>

// Writes hwnd (with its children) as <exe folder>\screenshots\<name>.png; false on failure.
bool WriteWindowPng(HWND hwnd, const wchar_t* name);
