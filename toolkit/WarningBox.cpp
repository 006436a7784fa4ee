// The toolkit's warning boxes and the administrator hint, shown through the framework's
// message-box path so that tests answer them.
#include "WarningBox.h"
#include <afxwin.h>
#include <Retail_ptr.h>

namespace {

const UINT kModuleNameString = 100;

} // namespace

int ShowWarningBox(LPCSTR text, LPCSTR caption, UINT style)
{
    style |= MB_ICONEXCLAMATION;
    if (!caption || !*caption)
        caption = "Toskel Software";
    if (!text)
        text = "";
    return AfxShowMessageBox(nullptr, text, caption, style);
}

int MessageBoxFromIds(UINT textId, UINT captionId, UINT style)
{
    // Makes this module's string table the one searched; without it LoadString would look in the
    // resources of the calling program.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString text, caption;
    text.LoadString(textId);
    // A failed load leaves the caption empty, and ShowWarningBox then puts in its default.
    caption.LoadString(captionId ? captionId : kModuleNameString);
    return ShowWarningBox(text, caption, style);
}

int MessageBoxWithIdCaption(LPCSTR text, UINT style)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString caption;
    caption.LoadString(kModuleNameString);
    return ShowWarningBox(text, caption, style);
}

int ShowAdministratorHint(LPCSTR message, LPCSTR detail, LPCSTR caption)
{
    _ISessionPtr session(CLSID_Session, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER);
    _IUserPtr user = session->GetCurrentUser();
    _bstr_t userName = user->GetName();
    // An empty _bstr_t can convert to a null pointer, which is replaced before the CString is
    // built.
    const wchar_t* wideName = userName;
    CString name(wideName ? wideName : L"");
    name.MakeLower();
    CString text(message);
    // Both sides are lower case, so "Administrator" matches as well. MB_YESNO gives the caller an
    // answer to act on; the other branch offers just OK.
    if (name == "administrator") {
        text += "\n";
        text += detail;
        return ShowWarningBox(text, caption, MB_YESNO);
    }
    text += "\nΔοκιμάστε ως Administrator";
    return ShowWarningBox(text, caption, MB_OK);
}
