// The touch keypad that asks for a number (a price the product lacks). It cannot be
// cancelled: it ends only with an entry that reads as a number other than 0, which stays
// readable afterwards.
#pragma once

#include <afxwin.h>
#include <CRoundFlatButton.h>
#include <ColorLabel.h>

class QuantityDlg : public CDialog {
public:
    explicit QuantityDlg(CWnd* parent = nullptr);

    ColorLabel m_display;
    CString m_entry;
    // 0 to 9, ".", "C".
    CRoundFlatButton m_keys[12];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
