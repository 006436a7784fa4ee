// Which dialog edits which kind of document. The map answers a document with the dialog of
// its kind; a new table starts with the dialog of retail documents (kind 1).
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// One row pairs a document kind with the CLSID of the dialog that edits it. OfKind selects the row
// by kind and is used both by DocumentDialogMap and by the issuing of documents, so changing a row
// affects both.
class ATL_NO_VTABLE DocumentDialog
    : public shop::ShopObject<DocumentDialog, _IDocumentDialog, &IID__IDocumentDialog, &LIBID_RETAILLib, &CLSID_DocumentDialog>,
      public ISupportErrorInfoImpl<&IID__IDocumentDialog, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"DocumentDialog";
    static const shop::ShopTable& Table() { return retail::DocumentDialogTable(); }
    DocumentDialog() : ShopObject(Table()) {}

    // IID__IPersistentObject is answered with the _IDocumentDialog pointer, which works only while
    // that interface derives from _IPersistentObject.
    DECLARE_REGISTRY_RESOURCEID(IDR_DocumentDialog)
    BEGIN_COM_MAP(DocumentDialog)
        COM_INTERFACE_ENTRY(_IDocumentDialog)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IDocumentDialog)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IDocumentDialog)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // The dialog of documents of a kind; fails when the shop has none.
    static CComPtr<DocumentDialog> OfKind(long kind);

    // Reads and writes the column that OfKind selects by. When several rows have the same kind,
    // OfKind takes the first one found.
    SHOP_GET_LONG(GetDocumentKind, IID__IDocumentDialog, L"DocumentKind")
    SHOP_SET_LONG(SetDocumentKind, IID__IDocumentDialog, L"DocumentKind")
    SHOP_RESERVED(Reserved13, IID__IDocumentDialog)
    SHOP_RESERVED(Reserved14, IID__IDocumentDialog)
    SHOP_RESERVED(Reserved15, IID__IDocumentDialog)
    SHOP_RESERVED(Reserved16, IID__IDocumentDialog)
    STDMETHOD(SetDialogCLSID)(GUID dialogClsid) override
    {
        // Issuing compares this key, as text, with a document type's InvDialCLSID. A document
        // whose dialog key matches no type cannot be issued.
        return shop::ShopCall(Where(L"SetDialogCLSID").c_str(), IID__IDocumentDialog,
                              [&] { PutKey(L"DialogCLSID", dialogClsid); });
    }
    STDMETHOD(GetDialogCLSID)(GUID* dialogClsid) override
    {
        // The out pointer is checked inside ShopCall, before it is written through, so that a
        // failure leaves as an HRESULT and not as an exception.
        return shop::ShopCall(Where(L"GetDialogCLSID").c_str(), IID__IDocumentDialog, [&] {
            host::CheckOut(dialogClsid);
            *dialogClsid = Key(L"DialogCLSID");
        });
    }
};

// Keeps no state: every request asks the document for its kind and looks the row up again, so a
// changed row counts at once.
class ATL_NO_VTABLE DocumentDialogMap : public CComObjectRootEx<CComSingleThreadModel>,
                                        public CComCoClass<DocumentDialogMap, &CLSID_DocumentDialogMap>,
                                        public IDispatchImpl<_IDocumentDialogMap, &IID__IDocumentDialogMap, &LIBID_RETAILLib, 1, 0>,
                                        public ISupportErrorInfoImpl<&IID__IDocumentDialogMap> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_DocumentDialogMap)
    BEGIN_COM_MAP(DocumentDialogMap)
        COM_INTERFACE_ENTRY(_IDocumentDialogMap)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    STDMETHOD(Reserved1)() override
    {
        // The interface's method has to be implemented for the class to be created, so it answers
        // with a failure.
        return shop::ShopCall(L"DocumentDialogMap::Reserved1", IID__IDocumentDialogMap, [] { host::NotImplemented(); });
    }
    // Fails with E_INVALIDARG both for an object that is not a sales document and for a kind
    // without a row; the result is set to null before either check.
    STDMETHOD(GetDocumentDialog)(IUnknown* document, IUnknown** dialog) override;
};
