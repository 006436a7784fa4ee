// The keypads' digit keys and the locale's money separator as typed characters, and the
// large font of their keys.
#include "KeypadKeys.h"
#include "ReceiptResource.h"

#include <afxwin.h>

BOOL KeypadCharacter(WPARAM id, char* character)
{
    static const struct { WPARAM id; char c; } digits[] = {
        { IDC_KEY_0, '0' }, { IDC_KEY_1, '1' }, { IDC_KEY_2, '2' }, { IDC_KEY_3, '3' }, { IDC_KEY_4, '4' },
        { IDC_KEY_5, '5' }, { IDC_KEY_6, '6' }, { IDC_KEY_7, '7' }, { IDC_KEY_8, '8' }, { IDC_KEY_9, '9' },
    };
    for (const auto& d : digits) {
        if (d.id == id) {
            *character = d.c;
            return TRUE;
        }
    }
    if (id != IDC_KEY_POINT)
        return FALSE;
    // The money separator of the system locale, as the parser reads it back.
    char separator[8] = "";
    if (::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SMONDECIMALSEP, separator, sizeof separator) < 2)
        return FALSE;
    *character = separator[0];
    return TRUE;
}

void CreateKeypadFont(CFont* font)
{
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfHeight = 40;
    lstrcpynA(lf.lfFaceName, "Times New Roman", LF_FACESIZE);
    font->CreateFontIndirect(&lf);
}
