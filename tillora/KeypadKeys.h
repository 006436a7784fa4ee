// What both keypads share: the character a key adds to a typed entry (the key ids are the
// same), the keys' font and the colours of the keys and of the display.
#pragma once

#include <windows.h>

class CFont;

// TRUE with the key's character for a digit or the decimal key; FALSE for the clear key,
// any other id, and a decimal separator the system locale cannot tell.
BOOL KeypadCharacter(WPARAM id, char* character);

// The longest typed entry: what the number parser reads. Keys typed past it are ignored.
const int kMaxKeypadEntry = 99;

// The keys' face: the GUI font's, 40 units high, in "Times New Roman".
void CreateKeypadFont(CFont* font);

const COLORREF kKeyColour = 0x5A3CF0;
const COLORREF kDisplayColour = 0xFFFFD9;   // behind the typed entry
