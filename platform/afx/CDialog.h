// A dialog from a template resource (Create, DoModal) or from a template in memory
// (CreateIndirect). The dialog manager makes the window; the creation hook ties it to the
// object before its first message, so WM_INITDIALOG reaches the message map: the ActiveX
// controls of the template are created then (see COleControlContainer), before
// OnInitDialog. DoModal runs the framework's own loop, so PreTranslateMessage sees every
// message. A dialog whose ActiveX control cannot be created is not made at all: Create and
// CreateIndirect answer FALSE, DoModal -1, and GetControlError tells which control and why.
#pragma once

#include "CWnd.h"

class CDialogTemplate;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    // The dialog-init data comes from lpDialogInit, else from the resource of the template
    // id the object was constructed with (type 240).
    BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr, void* lpDialogInit = nullptr,
                        HINSTANCE hInst = nullptr);
    BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = nullptr, HINSTANCE hInst = nullptr);

    virtual int DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void SetDefID(UINT nID) { ::SendMessageA(m_hWnd, DM_SETDEFID, nID, 0); }

    // Why the last creation failed for an ActiveX control: its HRESULT (S_OK when none did)
    // and, through pnID, the control's id.
    HRESULT GetControlError(UINT* pnID = nullptr) const;

    LPCSTR m_lpszTemplateName;
    HGLOBAL m_hDialogTemplate;
    LPCDLGTEMPLATE m_lpDialogTemplate;
    void* m_lpDialogInit;
    CWnd* m_pParentWnd;

protected:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    // PreTranslateMessage, then IsDialogMessage, then dispatch, until EndDialog.
    int RunModalLoop();
    const void* FindDialogInit(HINSTANCE hInst) const;

    int m_nModalResult;
    HRESULT m_hrControls;
    UINT m_nFailedControlID;

    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateFromTemplate(LPCDLGTEMPLATE lpTemplate, HWND hWndParent, const void* lpDialogInit, HINSTANCE hInst);
    BOOL CreateControls();

    const CDialogTemplate* m_pOccTemplate;  // while a template with ActiveX items is made
    const void* m_pOccDialogInit;
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
