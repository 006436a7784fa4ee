// The COM object of the receipt screen: the teller objects' parts plus the barcode client and
// its own (empty) interface. The merged dispatch puts the barcode client before the view, and
// the own interface last (it also takes untagged ids and answers QueryInterface for IDispatch).
#pragma once
#include "DialogClassIds.h"
#include "DialogObjectLife.h"
#include "IBarcodeClientImpl.h"
#include "IDialogImpl.h"
#include "IGuestViewImpl.h"
#include "IRetailReceiptDlgImpl.h"
#include "ISDNEventsImpl.h"
#include "RetailReceiptDlg.h"
#include "TilloraResource.h"
#include <Handler.h>
#include <MultiInterfaceDispatch.h>

// Creates one RetailReceiptDlg with this object as its handler and gives the same pointer to five
// interface parts, so a call through any of them reaches the same dialog. The object owns the
// dialog and deletes it in its destructor. Before that, a release can already destroy the dialog's
// window, once the references left are no more than those the dialog itself accounts for.
class ATL_NO_VTABLE CoRetailReceiptDlg
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CoRetailReceiptDlg, &CLSID__RetailReceiptDlg>,
      public ISupportErrorInfoImpl<&IID__IDialog, &IID__ISDNEvents, &IID__IGuestView, &IID__IBarcodeClient,
                                   &IID_IRetailReceiptDlg, &GUID_NULL>,
      public IDialogImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_VISTRELLib>,
      public ISDNEventsImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_CALLISKLib>,
      public IGuestViewImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_VISTRELLib>,
      public IBarcodeClientImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_BARCODELib>,
      public IRetailReceiptDlgImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_TILLORALib>,
      public Handler {
public:
    // These must repeat the template arguments of the base list exactly, or the name would denote
    // a class that is not a base.
    typedef IDialogImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_VISTRELLib> DialogPart;
    typedef ISDNEventsImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_CALLISKLib> CallPart;
    typedef IGuestViewImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_VISTRELLib> ViewPart;
    typedef IBarcodeClientImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_BARCODELib> BarcodePart;
    typedef IRetailReceiptDlgImpl<CoRetailReceiptDlg, RetailReceiptDlg, &LIBID_TILLORALib> OwnPart;

    DECLARE_REGISTRY_RESOURCEID(IDR_RETAILRECEIPTDLG)

    BEGIN_COM_MAP(CoRetailReceiptDlg)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(_IDialog)
        COM_INTERFACE_ENTRY(_ISDNEvents)
        COM_INTERFACE_ENTRY(_IGuestView)
        COM_INTERFACE_ENTRY(_IBarcodeClient)
        COM_INTERFACE_ENTRY(IRetailReceiptDlg)
        COM_INTERFACE_ENTRY2(IDispatch, IRetailReceiptDlg)
    END_COM_MAP()

    DECLARE_MULTI_DISPATCH(DialogPart, CallPart, BarcodePart, ViewPart, OwnPart)

    CoRetailReceiptDlg() : m_dlg(CreateOwnedDialog<RetailReceiptDlg>(this))
    {
        // The m_dlg declared below hides the one in each part, so each is set by its qualified
        // name; a new part needs its own line here.
        DialogPart::m_dlg = m_dlg;
        CallPart::m_dlg = m_dlg;
        ViewPart::m_dlg = m_dlg;
        BarcodePart::m_dlg = m_dlg;
        OwnPart::m_dlg = m_dlg;
    }
    ~CoRetailReceiptDlg() { DeleteOwnedDialog(m_dlg); }
    // With m_ownerRefsHeld at 2, a release that leaves 3 references just returns 3; one that
    // leaves 2 under a live window holds the object with an extra reference, destroys the window
    // and then releases again.
    ULONG InternalRelease() { return ReleaseDialogObject(*this, m_dlg); }

    CLSID GetObjectCLSID() override { return CLSID__RetailReceiptDlg; }

    RetailReceiptDlg* m_dlg;
};
