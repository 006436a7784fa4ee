// What the three teller dialog objects share: one owned dialog, answered through _IDialog,
// _ISDNEvents and _IGuestView, late binding through one merged dispatcher in that order (the
// last, _IGuestView, also takes untagged ids and answers QueryInterface for IDispatch).
#pragma once
#include "DialogObjectLife.h"
#include "IDialogImpl.h"
#include "IGuestViewImpl.h"
#include "ISDNEventsImpl.h"
#include <Handler.h>
#include <MultiInterfaceDispatch.h>

template <class CoX, class XDlg, const CLSID* pclsid>
class ATL_NO_VTABLE TellerDialogObject
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CoX, pclsid>,
      public ISupportErrorInfoImpl<&IID__IDialog, &IID__ISDNEvents, &IID__IGuestView, &GUID_NULL>,
      public IDialogImpl<CoX, XDlg, &LIBID_VISTRELLib>,
      public ISDNEventsImpl<CoX, XDlg, &LIBID_CALLISKLib>,
      public IGuestViewImpl<CoX, XDlg, &LIBID_VISTRELLib>,
      public Handler {
public:
    typedef IDialogImpl<CoX, XDlg, &LIBID_VISTRELLib> DialogPart;
    typedef ISDNEventsImpl<CoX, XDlg, &LIBID_CALLISKLib> CallPart;
    typedef IGuestViewImpl<CoX, XDlg, &LIBID_VISTRELLib> ViewPart;

    BEGIN_COM_MAP(TellerDialogObject)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(_IDialog)
        COM_INTERFACE_ENTRY(_ISDNEvents)
        COM_INTERFACE_ENTRY(_IGuestView)
        COM_INTERFACE_ENTRY2(IDispatch, _IGuestView)
    END_COM_MAP()

    DECLARE_MULTI_DISPATCH(DialogPart, CallPart, ViewPart)

    TellerDialogObject() : m_dlg(CreateOwnedDialog<XDlg>(this))
    {
        DialogPart::m_dlg = m_dlg;
        CallPart::m_dlg = m_dlg;
        ViewPart::m_dlg = m_dlg;
    }
    ~TellerDialogObject() { DeleteOwnedDialog(m_dlg); }
    ULONG InternalRelease() { return ReleaseDialogObject(*this, m_dlg); }

    CLSID GetObjectCLSID() override { return *pclsid; }

    XDlg* m_dlg;
};
