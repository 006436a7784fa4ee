// Dialogs: creation through the dialog manager with the creation hook, ActiveX items and
// dialog-init data, and the modal loop.
#include "CDialog.h"
#include "CDialogTemplate.h"
#include "COleControlContainer.h"
#include "COleControlSite.h"
#include "AfxResource.h"
#include "AfxThreadState.h"
#include "AfxBestEffort.h"
#include "AfxModuleState.h"
#include <commctrl.h>
#include <cstring>
#include <string>
#include <vector>

// Builds dialogs from templates and runs them modally. Create, CreateIndirect and DoModal meet in
// CreateFromTemplate, which takes the ActiveX items out of the template and has Windows make the
// rest. Inside that call WM_INITDIALOG reaches HandleInitDialog, which creates the controls and
// fills the lists, and then, through Default and AfxDlgProc, OnInitDialog. The parsed template and
// the init data travel in two members that are set only for the length of that call. EndDialog
// stops the modal loop by clearing WF_CONTINUEMODAL, after which DoModal destroys the window and
// returns the stored result.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {

// Dialog-init records: WORD control id, WORD message, DWORD length, data; a zero id ends them.
struct DlgInitRecord {
    WORD nIDC;
    WORD nMsg;
    DWORD cb;
    // Points into the init data itself, so a record is usable only as long as that data stays in
    // memory.
    const BYTE* data;
};

std::vector<DlgInitRecord> ReadDlgInit(const void* lpDialogInit)
{
    std::vector<DlgInitRecord> records;
    const BYTE* p = static_cast<const BYTE*>(lpDialogInit);
    if (!p)
        return records;
    for (;;) {
        DlgInitRecord r;
        // Records follow one another without padding, so fields may lie at odd addresses and are
        // copied with memcpy. The id is tested before the rest is read, because the end mark is
        // the zero id alone.
        std::memcpy(&r.nIDC, p, 2);
        if (r.nIDC == 0)
            break;
        std::memcpy(&r.nMsg, p + 2, 2);
        std::memcpy(&r.cb, p + 4, 4);
        r.data = p + 8;
        records.push_back(r);
        // A record with 5 bytes of data takes 13: 2 for the id, 2 for the message, 4 for the
        // length and 5 for the data.
        p += 8 + r.cb;
    }
    return records;
}

const WORD WM_OCC_LOADFROMSTREAM = 0x0376;
const WORD DLGINIT_LB_ADDSTRING = 0x0401;   // the resource compiler's codes for list items
const WORD DLGINIT_CB_ADDSTRING = 0x0403;

IStream* StreamOnBytes(const BYTE* data, DWORD cb)
{
    // CreateStreamOnHGlobal needs a movable block, and one of size 0 would have no memory to lock,
    // hence at least 1 byte.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, cb ? cb : 1);
    if (!h)
        return nullptr;
    if (cb) {
        void* p = ::GlobalLock(h);
        std::memcpy(p, data, cb);
        ::GlobalUnlock(h);
    }
    IStream* stream = nullptr;
    // TRUE gives the block to the stream, which frees it on its last Release; when the call fails,
    // the block is still ours to free.
    if (FAILED(::CreateStreamOnHGlobal(h, TRUE, &stream))) {
        ::GlobalFree(h);
        return nullptr;
    }
    return stream;
}

} // namespace

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    // Reached from CDialog::HandleInitDialog through Default(): the dialog's own OnInitDialog.
    return AfxBestEffortOr(Dropped::AtSystemFrame, INT_PTR(TRUE), [&] {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        CDialog* pDlg = pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)) ? static_cast<CDialog*>(pWnd) : nullptr;
        // TRUE lets the dialog manager set the first focus; an OnInitDialog that sets the focus
        // itself returns FALSE.
        return pDlg ? pDlg->OnInitDialog() : TRUE;
    });
}

CDialog::CDialog()
    : m_lpszTemplateName(nullptr), m_hDialogTemplate(nullptr), m_lpDialogTemplate(nullptr), m_lpDialogInit(nullptr),
      m_pParentWnd(nullptr), m_nModalResult(-1), m_hrControls(S_OK), m_nFailedControlID(0),
      m_pOccTemplate(nullptr), m_pOccDialogInit(nullptr)
{
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    m_pParentWnd = pParentWnd;
}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : CDialog()
{
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
}

CDialog::~CDialog() {}

HRESULT CDialog::GetControlError(UINT* pnID) const
{
    if (pnID)
        *pnID = m_nFailedControlID;
    return m_hrControls;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_lpszTemplateName = MAKEINTRESOURCEA(nIDTemplate);
    return Create(m_lpszTemplateName, pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    // A null parent keeps the one given to the constructor.
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
    HRSRC hRes = ::FindResourceA(hInst, lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL hGlobal = hRes ? ::LoadResource(hInst, hRes) : nullptr;
    LPCDLGTEMPLATE lpTemplate = hGlobal ? static_cast<LPCDLGTEMPLATE>(::LockResource(hGlobal)) : nullptr;
    if (!lpTemplate)
        return FALSE;
    return CreateIndirect(lpTemplate, m_pParentWnd, nullptr, hInst);
}

BOOL CDialog::CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst)
{
    // The template has to stay locked until the window is made, because it is parsed and read in
    // place.
    LPCDLGTEMPLATE lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(hDialogTemplate));
    BOOL ok = lpTemplate ? CreateIndirect(lpTemplate, pParentWnd, nullptr, hInst) : FALSE;
    if (lpTemplate)
        ::GlobalUnlock(hDialogTemplate);
    return ok;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, void* lpDialogInit, HINSTANCE hInst)
{
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    if (!hInst)
        hInst = AfxGetResourceHandle();
    // Init data passed by the caller wins over the resource that bears the template's name.
    const void* init = lpDialogInit ? lpDialogInit : FindDialogInit(hInst);
    return CreateFromTemplate(lpDialogTemplate, m_pParentWnd->GetSafeHwnd(), init, hInst);
}

const void* CDialog::FindDialogInit(HINSTANCE hInst) const
{
    // A template given only as memory has no name under which to look up init data.
    if (!m_lpszTemplateName)
        return nullptr;
    HINSTANCE h = AfxFindResourceHandle(m_lpszTemplateName, RT_DLGINIT);
    HRSRC hRes = ::FindResourceA(h, m_lpszTemplateName, RT_DLGINIT);
    // The module found for the init data may lack it; the second try looks in the module handed in
    // with the template.
    if (!hRes && hInst != h) {
        h = hInst;
        hRes = ::FindResourceA(h, m_lpszTemplateName, RT_DLGINIT);
    }
    HGLOBAL hGlobal = hRes ? ::LoadResource(h, hRes) : nullptr;
    return hGlobal ? ::LockResource(hGlobal) : nullptr;
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATE lpTemplate, HWND hWndParent, const void* lpDialogInit, HINSTANCE hInst)
{
    if (m_hWnd || !lpTemplate)
        return FALSE;
    // Cleared for each attempt, so GetControlError does not report a control that failed in an
    // earlier one.
    m_hrControls = S_OK;
    m_nFailedControlID = 0;
    CDialogTemplate parsed;
    if (!parsed.Parse(lpTemplate)) {
        m_hrControls = E_INVALIDARG;
        return FALSE;
    }
    if (parsed.HasControls()) {
        if (!AfxControlContainerEnabled()) {
            m_hrControls = CO_E_NOTINITIALIZED;
            // Reports the first ActiveX item of the template as the one that failed, since none of
            // them can be created.
            for (const CDialogTemplate::Item& item : parsed.Items())
                if (item.bControl) {
                    m_nFailedControlID = item.nID;
                    break;
                }
            return FALSE;
        }
        // This points at a local, and the stripped template belongs to it too. Both are needed
        // only until CreateDialogIndirectParam returns, and the member is cleared right after
        // that.
        m_pOccTemplate = &parsed;
        lpTemplate = parsed.Stripped();
    }
    m_pOccDialogInit = lpDialogInit;

    // Templates may hold common controls (date pickers, progress bars): register them once.
    static const BOOL commonControls = [] {
        INITCOMMONCONTROLSEX icc = { sizeof icc, ICC_WIN95_CLASSES | ICC_DATE_CLASSES };
        return ::InitCommonControlsEx(&icc);
    }();
    (void)commonControls;

    // The hook binds the window to this object while Windows is still creating it. Bound after the
    // call, the dialog would miss WM_INITDIALOG, and with it its controls and OnInitDialog.
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(hInst, lpTemplate, hWndParent, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    m_pOccTemplate = nullptr;
    m_pOccDialogInit = nullptr;
    if (hWnd && FAILED(m_hrControls)) {
        // A control is missing: no half-made dialog is left behind.
        HRESULT hr = m_hrControls;
        // Destroying the window runs message handlers that could change these members, so the
        // error is kept in locals and written back for GetControlError.
        UINT id = m_nFailedControlID;
        ::DestroyWindow(hWnd);
        m_hrControls = hr;
        m_nFailedControlID = id;
        return FALSE;
    }
    return hWnd != nullptr;
}

// The controls are created before Default leads on to OnInitDialog, so a data exchange there finds
// them. A failure is left in m_hrControls, which CreateFromTemplate checks once Windows returns
// the window.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    if (!CreateControls())
        return FALSE;       // OnInitDialog does not run on a dialog that misses controls
    return Default();
}

BOOL CDialog::CreateControls()
{
    // Null when the template has no ActiveX items; the list items further down are added all the
    // same.
    const CDialogTemplate* tmpl = m_pOccTemplate;
    std::vector<DlgInitRecord> records = ReadDlgInit(m_pOccDialogInit);
    if (tmpl) {
        // The kept items are the dialog's children in z-order; each control goes after the
        // window of the item before it in the template.
        std::vector<HWND> kept;
        // Gathered before any control is created, since new controls would join the same chain of
        // children and upset the count.
        for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            kept.push_back(h);
        size_t nextKept = 0;
        // A control that comes first in the template goes to the top of the z-order, and so comes
        // first in the tab order.
        HWND prev = HWND_TOP;
        if (!m_pCtrlCont)
            m_pCtrlCont = new COleControlContainer(this);
        // With an edit, a control and a button in the template, kept holds the edit and the
        // button. The edit becomes prev, the control is placed behind it, and the button is prev
        // for whatever follows.
        for (const CDialogTemplate::Item& item : tmpl->Items()) {
            if (!item.bControl) {
                if (nextKept < kept.size())
                    prev = kept[nextKept++];
                continue;
            }
            // Template positions are in dialog units, which depend on the dialog's font, so they
            // can be mapped only now that the window exists.
            RECT rc = item.rcDlgUnits;
            ::MapDialogRect(m_hWnd, &rc);
            IStream* stream = nullptr;
            // Without a matching record stream stays null, and the control is created with no
            // saved state.
            for (const DlgInitRecord& r : records)
                if (r.nIDC == static_cast<WORD>(item.nID) && r.nMsg == WM_OCC_LOADFROMSTREAM) {
                    stream = StreamOnBytes(r.data, r.cb);
                    if (!stream) {
                        m_hrControls = E_OUTOFMEMORY;
                        m_nFailedControlID = item.nID;
                        return FALSE;
                    }
                    break;
                }
            char name[256] = "";
            ::WideCharToMultiByte(CP_ACP, 0, item.text.c_str(), -1, name, sizeof name, nullptr, nullptr);
            COleControlSite* site = nullptr;
            HRESULT hr = m_pCtrlCont->CreateControl(item.clsid, name, item.dwStyle, rc, item.nID, stream, &site);
            // Gives up our own reference whether or not the control was created, so it has to come
            // before the test of hr.
            if (stream)
                stream->Release();
            if (FAILED(hr)) {
                m_hrControls = hr;
                m_nFailedControlID = item.nID;
                return FALSE;
            }
            ::SetWindowPos(site->m_hWnd, prev, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // Two controls in a row keep their template order, because the second is placed behind
            // the first.
            prev = site->m_hWnd;
        }
    }
    // List and combo box items kept in the dialog-init data.
    for (const DlgInitRecord& r : records) {
        if (r.nMsg != DLGINIT_LB_ADDSTRING && r.nMsg != DLGINIT_CB_ADDSTRING)
            continue;
        // Copying exactly cb bytes ends the text at the record's border even when the data holds
        // no terminator.
        std::string text(reinterpret_cast<const char*>(r.data), r.cb);
        text = text.c_str();
        ::SendDlgItemMessageA(m_hWnd, r.nIDC, r.nMsg == DLGINIT_LB_ADDSTRING ? LB_ADDSTRING : CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(text.c_str()));
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the members, so an override has to set its members before it calls
    // this one, or call UpdateData(FALSE) again.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // When a value cannot be read the dialog stays open, so the user can correct it.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult)
{
    // Stored before the flag is cleared, because DoModal takes its result from here once the loop
    // has ended.
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL) {
        // The window is left for DoModal to destroy. The empty message is needed because the loop
        // may be waiting in GetMessage, where it would not notice the cleared flag.
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);     // wakes the loop
    } else if (m_hWnd) {
        ::EndDialog(m_hWnd, nResult);
    }
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->GetSafeHwnd()), TRUE);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are of interest here, and of those only the ones for the dialog or a
    // window inside it.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hWnd)
        return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))
        return FALSE;
    // Handles keys such as Tab, Enter and Esc. TRUE means that the message is used up and must not
    // be dispatched as well.
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

int CDialog::DoModal()
{
    HINSTANCE hInst = AfxGetResourceHandle();
    LPCDLGTEMPLATE lpTemplate = m_lpDialogTemplate;
    bool locked = false;
    // A template name comes first, then a memory handle, then the plain pointer; only the handle
    // has to be unlocked at the end.
    if (m_lpszTemplateName) {
        hInst = AfxFindResourceHandle(m_lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
        HRSRC hRes = ::FindResourceA(hInst, m_lpszTemplateName, reinterpret_cast<LPCSTR>(RT_DIALOG));
        HGLOBAL hGlobal = hRes ? ::LoadResource(hInst, hRes) : nullptr;
        lpTemplate = hGlobal ? static_cast<LPCDLGTEMPLATE>(::LockResource(hGlobal)) : nullptr;
    } else if (m_hDialogTemplate) {
        lpTemplate = static_cast<LPCDLGTEMPLATE>(::GlobalLock(m_hDialogTemplate));
        locked = lpTemplate != nullptr;
    }
    // Leaves before the owner is disabled, so there is nothing to undo.
    if (!lpTemplate)
        return -1;

    // The owner: the given parent's top-level window, else the active one.
    HWND hWndParent = m_pParentWnd->GetSafeHwnd();
    if (!hWndParent)
        hWndParent = ::GetActiveWindow();
    // Climbs from a child window to its top-level window, since disabling just a child would leave
    // the rest of that window open to input.
    while (hWndParent && (::GetWindowLongPtrA(hWndParent, GWL_STYLE) & WS_CHILD))
        hWndParent = ::GetParent(hWndParent);
    bool enableParent = false;
    // An owner that is already disabled stays so: whoever disabled it, such as an outer modal
    // dialog, has to enable it again.
    if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
        ::EnableWindow(hWndParent, FALSE);
        enableParent = true;
    }

    // Re-enables the owner before the dialog goes, so the activation returns to it.
    struct OwnerGuard {
        HWND hWnd;
        bool enable;
        // Covers the ways out that skip the explicit call below, such as a failed creation or an
        // exception.
        ~OwnerGuard()
        {
            if (enable)
                ::EnableWindow(hWnd, TRUE);
        }
    } guard = { hWndParent, enableParent };

    m_nModalResult = -1;
    // Set before the window is created, because OnInitDialog may already call EndDialog; the flag
    // is then clear on return and the loop is skipped.
    m_nFlags |= WF_CONTINUEMODAL;
    int result = -1;
    const void* init = m_lpDialogInit ? m_lpDialogInit : FindDialogInit(hInst);
    if (CreateFromTemplate(lpTemplate, hWndParent, init, hInst)) {
        if (m_nFlags & WF_CONTINUEMODAL)
            RunModalLoop();
        result = m_nModalResult;
        // The loop can also stop on WM_QUIT or when the window is destroyed, with the flag still
        // set.
        m_nFlags &= ~WF_CONTINUEMODAL;
        // A disabled window cannot be activated, so if the owner came back only after the dialog
        // had gone, Windows could activate another program's window.
        if (guard.enable) {
            ::EnableWindow(hWndParent, TRUE);
            guard.enable = false;
        }
        // Moves the activation only if the dialog has it, so a user who has switched to another
        // window is not pulled back.
        if (hWndParent && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(hWndParent);
        HGLOBAL hTemplate = m_hDialogTemplate;
        DestroyWindow();    // PostNcDestroy may delete the object: nothing of it is used after
        if (locked)
            ::GlobalUnlock(hTemplate);
        return result;
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    if (locked)
        ::GlobalUnlock(m_hDialogTemplate);
    return result;
}

int CDialog::RunModalLoop()
{
    // A copy of the handle, so the loop can still test the window after it has been destroyed by
    // other means.
    HWND hWnd = m_hWnd;
    if (!(::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_VISIBLE)) {
        ::ShowWindow(hWnd, SW_SHOWNORMAL);
        ::UpdateWindow(hWnd);
    }
    MSG msg;
    while ((m_nFlags & WF_CONTINUEMODAL) && ::IsWindow(hWnd)) {
        // The peek leaves the message in the queue. An empty queue means idle time, when the
        // temporary wrappers can go without pulling one from under a handler.
        if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            AfxDeleteTempMaps();    // idle: no message of this module is being handled
        BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        // 0 stands for WM_QUIT and a negative value for an error; both end the loop.
        if (got <= 0) {
            if (got == 0)
                ::PostQuitMessage(static_cast<int>(msg.wParam));   // for the loop outside
            break;
        }
        // The windows' own PreTranslateMessage comes first, then the dialog keys. A message taken
        // by either is not dispatched, or it would be handled twice.
        if (!CWnd::WalkPreTranslateTree(hWnd, &msg) && !::IsDialogMessageA(hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return m_nModalResult;
}
