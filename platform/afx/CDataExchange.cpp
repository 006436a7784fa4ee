// The exchange functions. Numbers are written and read in the C locale's form;
// screens that show amounts format them themselves.
#include "CDataExchange.h"
#include "CWnd.h"
#include "CUserException.h"
#include "AfxMessageBox.h"
#include "COleControlContainer.h"
#include <cstdio>
#include <cstdlib>
#include <cerrno>

namespace {

// The controls last found by id, per thread: GetDlgItem asks the window server for the
// dialog's children every time, and screens exchange their data after every key. An entry
// holds while its window is still the dialog's child of that id.
struct FoundControl {
    HWND dialog;
    int id;
    // Null in a slot not yet used, which the lookup skips.
    HWND control;
};
const int kFoundControls = 16;
thread_local FoundControl t_found[kFoundControls];
// The slot to overwrite next. It wraps from 15 to 0, so the entry stored longest ago goes first.
thread_local int t_nextFound = 0;

HWND DialogItem(HWND dialog, int id)
{
    // Windows may reuse the handle value of a destroyed window, so a hit counts only while the
    // window exists with the same parent and id.
    for (const FoundControl& f : t_found)
        if (f.dialog == dialog && f.id == id && f.control && ::IsWindow(f.control) &&
            ::GetParent(f.control) == dialog && ::GetDlgCtrlID(f.control) == id)
            return f.control;
    HWND control = ::GetDlgItem(dialog, id);
    // A missing control is not remembered, so one created later under this id is found.
    if (control) {
        t_found[t_nextFound] = {dialog, id, control};
        t_nextFound = (t_nextFound + 1) % kFoundControls;
    }
    return control;
}

} // namespace

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = DialogItem(m_pDlgWnd->m_hWnd, nIDC);
    // Fail moves the focus to this control, so an exchange function has to prepare its control
    // before it can fail.
    m_idLastControl = nIDC;
    if (!h)
        AfxThrowUserException();
    return h;
}

void CDataExchange::Fail()
{
    // The focus moves only while controls are being read, and only once a control has been
    // prepared; the exception is thrown in either case.
    if (m_bSaveAndValidate && m_idLastControl) {
        HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
        if (h) {
            ::SetFocus(h);
            // Controls that answer DLGC_HASSETSEL get all their text selected, so typing replaces
            // the rejected value.
            if ((::SendMessageA(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
                ::SendMessageA(h, EM_SETSEL, 0, -1);
        }
    }
    AfxThrowUserException();
}

void AfxSetWindowText(HWND h, LPCSTR text)
{
    const int length = ::GetWindowTextLengthA(h);
    // Comparing lengths first saves fetching the text when they differ. "12" over "15" has equal
    // lengths, so the text is read and then replaced.
    if (length == lstrlenA(text)) {
        CString shown;
        CWnd::FromHandle(h)->GetWindowText(shown);
        if (shown == text)
            return;
    }
    ::SetWindowTextA(h, text);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (rControl.m_hWnd)
        return;         // bound once, on the first exchange
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd)) {
        (void)h;
        pDX->Fail();
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        CWnd::FromHandle(h)->GetWindowText(value);
    } else {
        AfxSetWindowText(h, value);
    }
}

namespace {

void ReadText(HWND h, CString& text)
{
    CWnd::FromHandle(h)->GetWindowText(text);
    // Without the trim, a blank after the digits would stop the parser early and fail the
    // end-of-text test.
    text.Trim();
}

template <typename T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, bool isSigned, LPCSTR prompt)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char text[32];
        if (isSigned)
            std::snprintf(text, sizeof text, "%ld", static_cast<long>(value));
        else
            std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(value));
        AfxSetWindowText(h, text);
        return;
    }
    CString text;
    ReadText(h, text);
    char* end = nullptr;
    errno = 0;
    long long v = isSigned ? std::strtoll(text, &end, 10) : static_cast<long long>(std::strtoull(text, &end, 10));
    // The whole text must be a number that survives the cast to T: 4294967296 becomes 0 as a UINT
    // and is refused. The sign test is needed because strtoull accepts a minus and wraps round,
    // reading "-18446744073709551615" as 1.
    bool ok = !text.IsEmpty() && end && *end == '\0' && errno == 0 && static_cast<long long>(static_cast<T>(v)) == v &&
              (isSigned || text[0] != '-');
    if (!ok) {
        // The message comes before Fail, so the focus is set after the box has closed.
        AfxMessageBox(prompt, MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    // Reached only with a valid number, since Fail throws; a bad entry leaves the member as it
    // was.
    value = static_cast<T>(v);
}

} // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { ExchangeInteger(pDX, nIDC, value, true, "Please enter an integer."); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { ExchangeInteger(pDX, nIDC, value, true, "Please enter an integer."); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { ExchangeInteger(pDX, nIDC, value, false, "Please enter a positive integer."); }

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        char text[64];
        // Fifteen significant digits show 0.1 as 0.1, where seventeen would show
        // 0.10000000000000001.
        std::snprintf(text, sizeof text, "%.15g", value);
        AfxSetWindowText(h, text);
        return;
    }
    CString text;
    ReadText(h, text);
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (text.IsEmpty() || !end || *end != '\0') {
        AfxMessageBox("Please enter a number.", MB_ICONEXCLAMATION);
        pDX->Fail();
    }
    value = v;
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    // The value is an int because a three-state box also answers 2 (BST_INDETERMINATE), besides 0
    // and 1.
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessageA(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}
