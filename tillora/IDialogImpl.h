// _IDialog of a dialog object: initialise and show the dialog, keep the host's tag.
// XDlg provides Initialize(ToolkitUnknownPtr), Show(ToolkitUnknownPtr, long, long) and m_tag.
#pragma once
#include "DialogInterfaceDLG.h"
#include <CBasicDlg.h>
#include <Vistrel.h>

template <class CoX, class XDlg, class Interface, const IID* piid, const GUID* plibid>
using IDialogDLG = DialogInterfaceDLG<CoX, XDlg, Interface, piid, plibid>;

template <class CoX, class XDlg, const GUID* plibid>
class ATL_NO_VTABLE IDialogImpl : public IDialogDLG<CoX, XDlg, _IDialog, &IID__IDialog, plibid> {
public:
    STDMETHOD(Initialize)(IUnknown* context, long* result)
    {
        return this->Call([&] { *result = this->m_dlg->Initialize(ToolkitUnknownPtr(context, true)); }, result);
    }
    STDMETHOD(Show)(IUnknown* context, long parentWindow, long reserved, long* result)
    {
        return this->Call(
            [&] { *result = this->m_dlg->Show(ToolkitUnknownPtr(context, true), parentWindow, reserved); },
            result);
    }
    // A null string while the tag is empty.
    STDMETHOD(GetTag)(BSTR* tag)
    {
        return this->Call([&] { *tag = OutString(this->m_dlg->m_tag); }, tag);
    }
    // A null string empties the tag.
    STDMETHOD(SetTag)(BSTR tag)
    {
        return this->Call([&] { this->m_dlg->m_tag = _bstr_t(tag); });
    }
};
