// The dialog base of every dialog the host can show. One template, three ways of showing:
// embedded as a child of a host window (CreateHosted; it never ends itself but posts
// WM_HOSTED_END to its parent on OK and Cancel), modal through the framework's loop while the
// host's view manager knows a modal dialog is up (DoModal), modal over the whole desktop
// (DoModalFullScreen), or handed to the host's view manager (ShowThroughHost). Beside that it
// answers the host's view calls (ForwardKeyDown ... Notify), makes Enter move through the
// controls like Tab, colours the focused edit, lays out its anchored children (Resize),
// shows an incoming call in the captions around it, and can take part in the keyboard hook
// (KeyboardHook.h). Its owning COM object is reached through HandledObject::m_handler.
#pragma once

#include <afxwin.h>
#include <Handler.h>
#include <IntrfPtr.h>
#include <set>
#include <vector>

class AlignActiveXItem;
class AlignButton;
class AlignLabel;
class AlignEdit;
class AlignComboBox;

// The host protocol: posted, never sent, always with wParam 0 and lParam 0.
const UINT WM_HOSTED_END = WM_USER + 1;       // to the parent: an embedded dialog's OK or Cancel
const UINT WM_HOSTED_CAPTION = WM_USER + 2;   // to the first framed or child ancestor: its text changed
const UINT WM_HOSTED_RESIZE = WM_USER + 3;    // to the same ancestor, from SetHostedWindowPos only

// Brings up the telephone window of the ISDN component (the keyboard hook posts it on Ctrl+T).
// A macro, so that a module's resource header may name it too.
#ifndef ID_SHOW_PHONE
#define ID_SHOW_PHONE 2024
#endif
// Flashes the caption during an incoming call.
const UINT_PTR CALL_FLASH_TIMER = 1;

typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> ToolkitUnknownPtr;

class CBasicDlg : public CDialog, public HandledObject {
    DECLARE_DYNCREATE(CBasicDlg)
public:
    CBasicDlg();
    explicit CBasicDlg(UINT templateId, CWnd* parent = nullptr);
    // Destroys a window that still exists first, so that its WM_DESTROY (unsubscription,
    // caption restore) runs while every part of the dialog is still there.
    ~CBasicDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Subscribes the owner to the call events at WM_INITDIALOG and unsubscribes at WM_DESTROY.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A modal run while the view manager's modal state is 1; IDCANCEL when the run raised,
    // -1 when a window of this object already exists. A failing view manager raises
    // _com_error before anything is shown.
    int DoModal() override;
    BOOL OnInitDialog() override;
    // Embedded: post WM_HOSTED_END; during a modal run: end the run.
    void OnOK() override;
    void OnCancel() override;

    // Lays out the anchored children for the client size; when embedded, sizes the window to
    // cx by cy first.
    virtual void Resize(int cx, int cy);
    // Called by the keyboard hook for every key of the thread while registered.
    virtual void OnHookedKey(UINT* virtualKey, LPARAM keyFlags);

    // Showing.
    // Creates the window embedded in `parent` from a patched copy of the template: 0 when the
    // template is missing, -1 without memory, non-zero on success. With a window already
    // there it does nothing and answers 1.
    int CreateHosted(CWnd* parent);
    void DoModalFullScreen();
    void ShowThroughHost();

    // The host's view calls (_IGuestView).
    // Acts only while the window exists and the focus is inside it; answers 0.
    long ForwardKeyDown(UINT key, UINT repeat, UINT flags);
    long GetGuestFlag() const { return m_guestFlag; }
    void GetClientSize(long* cx, long* cy);
    _bstr_t GetCaption() const { return m_hostCaption; }
    void Close();
    void Notify(long) {}

    // Stand-ins of the dialogs' own Initialize/Show, which every dialog declares itself.
    long Initialize(ToolkitUnknownPtr context);
    long Show(ToolkitUnknownPtr context, long parentWindow, long reserved);

    // Incoming calls (_ISDNEvents, forwarded by the owner). A NULL caller text is empty.
    void OnIncomingCall(long line, _bstr_t callerText, long kind, _bstr_t callerNumber, _bstr_t calledNumber);
    void OnCallEnded(long line, _bstr_t callerText, long kind, _bstr_t callerNumber, _bstr_t calledNumber);
    // Embedded: the caption reported to the host and the text of the first framed or child
    // ancestor (which is told by WM_HOSTED_CAPTION); otherwise the dialog's own text.
    void SetCaptionText(LPCSTR text);

    // Layout of one anchored child (the same for every Align* class but AlignProgress).
    void LayoutAlignedChild(AlignActiveXItem* child);
    void LayoutAlignedChild(AlignButton* child);
    void LayoutAlignedChild(AlignLabel* child);
    void LayoutAlignedChild(AlignEdit* child);
    void LayoutAlignedChild(AlignComboBox* child);

    // Further operations of the class that the module itself does not call.
    BOOL SetHostedWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    BOOL CreateFullScreen(CWnd* parent);
    BOOL SetMessageFont(LPCSTR face, int height, int weight, BOOL italic, BOOL underline);

    // Message handlers.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    void OnTimer(UINT_PTR nIDEvent);
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnPaint();
    void OnShowPhone();

    CRect m_windowRect;
    CBrush* m_focusBrush;           // background of the focused edit or list box
    CBrush* m_whiteBrush;           // background of the other ones
    CString m_messageText;          // drawn by OnPaint under the controls
    DWORD m_isdnCookie;             // 0 when not subscribed
    int m_hostedResult;             // IDOK or IDCANCEL of the last embedded end
    _bstr_t m_hostCaption;          // the caption the host reads
    std::set<int> m_ownerDrawnIds;  // controls that sent WM_DRAWITEM; laid out too
    BOOL m_hosted;                  // the window is (or was last) made embedded
    ToolkitUnknownPtr m_isdnComponent;  // the ISDN component while subscribed
    BYTE m_keyDown;                 // the hooked key event is a key-down
    BOOL m_ctrlDown;                // Ctrl is held (as the keyboard says at the hooked key)
    CFont m_messageFont;
    UINT m_templateId;
    CString m_savedCaption;         // the dialog's own text when the (first) call came in
    BOOL m_flashOn;                 // the next tick shows the saved text
    BOOL m_visibleChild;
    int m_guestFlag;
    BOOL m_fullScreen;              // the next modal runs cover the desktop
    CString m_callCaption;          // saved text, three blanks, caller
    CStatusBarCtrl m_statusBar;
    // The references the dialog's event subscriptions hold on its owner, measured as they are
    // made: while the window exists, an owner held by no more than these was let go by the host.
    long m_ownerRefsHeld;

    // An object's reference count as its AddRef and Release report it.
    static long RefCountOf(IUnknown* object);

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct SavedText {
        HWND hWnd;
        CString text;
    };

    void Construct();
    bool FocusInside() const;
    bool ModalRunActive() const { return (m_nFlags & WF_CONTINUEMODAL) != 0; }
    void EndHosted(int result);
    void HandleEnter();
    void KeyDefault(UINT nChar, UINT nRepCnt, UINT nFlags);

    void SubscribeCalls();
    // Returns the owner held for the caller to release after the message (or NULL).
    IUnknown* UnsubscribeCalls();
    void SetCallText(HWND hWnd, LPCSTR text);
    void EndCallDisplay();

    void LayoutPass();
    void LayoutChild(HWND hWnd);
    void LayoutAnchored(CWnd* child, CRect& margin, bool& marginRecorded, int anchor);

    long m_isdnOwnerRefs;               // of m_ownerRefsHeld, those of the call subscription
    bool m_inCall;                      // a call is being shown
    std::vector<SavedText> m_callTexts; // windows the call changed, with their texts before it
    _bstr_t m_hostCaptionBeforeCall;
};
