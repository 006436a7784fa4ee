// The number keypad's keys and display, its typed entry, and the OK that takes only a
// number other than 0, with no way to cancel.
#include "QuantityDlg.h"
#include "KeypadKeys.h"
#include "ReceiptResource.h"

#include <LocaleNumber.h>

namespace {
const int kKeyIds[12] = { IDC_KEY_0, IDC_KEY_1, IDC_KEY_2, IDC_KEY_3, IDC_KEY_4, IDC_KEY_5,
                          IDC_KEY_6, IDC_KEY_7, IDC_KEY_8, IDC_KEY_9, IDC_KEY_POINT, IDC_KEY_CLEAR };
}

QuantityDlg::QuantityDlg(CWnd* parent) : CDialog(IDD_QUANTITY, parent) {}

void QuantityDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DISPLAY, m_display);
    DDX_Text(pDX, IDC_DISPLAY, m_entry);
    for (int i = 0; i < 12; ++i)
        DDX_Control(pDX, kKeyIds[i], m_keys[i]);
}

BOOL QuantityDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CFont keyFont;
    CreateKeypadFont(&keyFont);
    for (CRoundFlatButton& key : m_keys) {
        key.SetRoundedCorners(TRUE, TRUE);
        key.CopyTextFont(&keyFont);
        key.SetStateColor(CFlatButton::BTN_BK_NORMAL, kKeyColour, FALSE);
        key.SetStateColor(CFlatButton::BTN_BK_HOT, kKeyColour, FALSE);
        key.EnableBorder(TRUE, TRUE);
    }
    m_display.SetCharHeight(28).SetFaceName("Verdana").ShowStaticEdge(TRUE).SetBackgroundColor(kDisplayColour);
    return TRUE;
}

LRESULT QuantityDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        char character = 0;
        const BOOL add = KeypadCharacter(wParam, &character);
        if (wParam == IDC_KEY_CLEAR)
            ::SetDlgItemTextA(m_hWnd, IDC_DISPLAY, "");
        UpdateData(TRUE);
        if (add && m_entry.GetLength() < kMaxKeypadEntry) {
            m_entry += character;
            UpdateData(FALSE);
        }
    }
    return CDialog::DefWindowProc(message, wParam, lParam);
}

void QuantityDlg::OnOK()
{
    UpdateData(TRUE);
    CString entry = m_entry;
    entry.TrimLeft();
    entry.TrimRight();
    // No price is 0: a lone separator or zeros are refused as an empty entry is.
    if (entry.IsEmpty() || ParseLocaleNumber(entry) == 0.0)
        return;
    CDialog::OnOK();
}

// The entry is required: no way out without one.
void QuantityDlg::OnCancel() {}
