// The tellers list: the host's object list over the tellers and a print key with no action.
#pragma once
#include <CBasicDlg.h>
#include <comdef.h>

class TellersListDlg : public CBasicDlg {
    DECLARE_DYNAMIC(TellersListDlg)
public:
    explicit TellersListDlg(CWnd* parent = nullptr);

    // Both release the context; the owner asks nothing else of them.
    long Initialize(ToolkitUnknownPtr context);
    long Show(ToolkitUnknownPtr context, long parentWindow, long reserved);

    _bstr_t m_tag;  // the host's tag, read and written through _IDialog only

protected:
    DECLARE_MESSAGE_MAP()
};
