// Numbers as the touch screens show and read them: formatted with the locale's separators
// and without trailing zeros, and read back from typed text. All conversions use "." as the
// decimal point whatever the C runtime's locale is.
#pragma once

#include <afx.h>

// The value with the locale's number format (user default locale, separators and digits of
// the system default locale); decimals -1 takes the locale's number of digits. Trailing
// zeros of the decimals asked for are dropped, a whole number shows none, and a value that
// rounds to zero shows as 0, never -0. A failing format gives "Error 1/2/3".
CString FormatLocaleNumber(double value, int decimals);
// The index of the decimal separator in the value's "%f" text and the number of decimals up
// to the last non-zero one (0 to 6); both 0 without a separator (inf, nan).
void CountDecimals(double value, int* separatorPosition, int* decimalCount);
// Typed text to a number: the monetary thousands separator is dropped, the monetary decimal
// separator read as the point; the leading number of the text (at most 99 characters), 0
// when there is none.
double ParseLocaleNumber(LPCSTR text);
// "%.Nf" (N = decimals, 0 to 5, else 6) with up to N trailing zeros dropped; a trailing "."
// stays.
CString FormatFixedNumber(double value, int decimals = 6);
// Replaces every occurrence of `searched` in one pass from left to right (a replacement that
// contains the searched text is not searched again; an empty one replaces nothing). Answers 0.
int ReplaceAll(CString& text, LPCSTR searched, LPCSTR replacement);
// The characters of the text with "\n" between every two of them.
CString MakeVerticalText(LPCSTR text);
// The value in whole steps, rounding up from the half step, toward zero for negatives; a
// step of 0 leaves the value as it is.
double RoundToStep(double value, double step);
// Creates every level of an absolute path with a drive ("X:\a\b\c"); TRUE only when the
// directory exists at the end.
BOOL CreateDirectoryPath(LPCSTR path);
