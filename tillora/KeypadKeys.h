// The character a keypad key adds to a typed entry (both keypads share the key ids).
#pragma once

#include <windows.h>

// TRUE with the key's character for a digit or the decimal key; FALSE for the clear key,
// any other id, and a decimal separator the system locale cannot tell.
BOOL KeypadCharacter(WPARAM id, char* character);

// The longest typed entry: what the number parser reads. Keys typed past it are ignored.
const int kMaxKeypadEntry = 99;
