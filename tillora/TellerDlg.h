// A teller's login form. Show creates no window, so the form is never displayed.
#pragma once
#include <CBasicDlg.h>
#include <comdef.h>

class TellerDlg : public CBasicDlg {
    DECLARE_DYNAMIC(TellerDlg)
public:
    explicit TellerDlg(CWnd* parent = nullptr);

    // Both release the context; the owner asks nothing else of them.
    long Initialize(ToolkitUnknownPtr context);
    long Show(ToolkitUnknownPtr context, long parentWindow, long reserved);

    _bstr_t m_tag;  // the host's tag, read and written through _IDialog only

protected:
    DECLARE_MESSAGE_MAP()
};
