// The tellers' orders over a period: date pickers, a waiter box, two switches and the host's object list; no key has an action.
#pragma once
#include <CBasicDlg.h>
#include <comdef.h>

class TellerOrdersDlg : public CBasicDlg {
    DECLARE_DYNAMIC(TellerOrdersDlg)
public:
    explicit TellerOrdersDlg(CWnd* parent = nullptr);

    // Both release the context; the owner asks nothing else of them.
    long Initialize(ToolkitUnknownPtr context);
    long Show(ToolkitUnknownPtr context, long parentWindow, long reserved);

    _bstr_t m_tag;  // the host's tag, read and written through _IDialog only

protected:
    DECLARE_MESSAGE_MAP()
};
