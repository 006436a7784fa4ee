// A type of document (named through _IPersistentObject), found by the dialog that edits it
// (InvDialCLSID) and whether it sells (ForSale), with its numbering series and the printing
// device its documents go to.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// Presents a row of the document type table as a COM object. The generated accessors read and
// write columns by name through the ShopObject base, while the series and the dialog class have
// methods of their own. GetSeries wraps in a collection what Series() selects: for a type with
// IntOID 4, the DocumentSeries rows with DocumentTypeID = 4, and no rows at all while the type is
// not stored.
class ATL_NO_VTABLE DocumentType
    : public shop::ShopObject<DocumentType, _IDocumentType, &IID__IDocumentType, &LIBID_RETAILLib, &CLSID_DocumentType>,
      public ISupportErrorInfoImpl<&IID__IDocumentType, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"DocumentType";
    static const shop::ShopTable& Table() { return retail::DocumentTypeTable(); }
    // Table() is static, so it can be called here before the base and the object itself are
    // constructed.
    DocumentType() : ShopObject(Table()) {}

    // The _IDocumentType pointer also answers for _IPersistentObject, which holds only while the
    // one interface derives from the other. ATL takes the first entry as the object's IUnknown
    // identity.
    DECLARE_REGISTRY_RESOURCEID(IDR_DocumentType)
    BEGIN_COM_MAP(DocumentType)
        COM_INTERFACE_ENTRY(_IDocumentType)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IDocumentType)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IDocumentType)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    std::vector<CComPtr<IUnknown>> Series();

    SHOP_GET_LONG(GetForSale, IID__IDocumentType, L"ForSale")
    SHOP_SET_LONG(SetForSale, IID__IDocumentType, L"ForSale")
    STDMETHOD(GetSeries)(_IObjectCollection** series) override;
    STDMETHOD(GetDialogCLSID)(VARIANT* dialogClsid) override;
    // The variant is converted to a GUID before PutKey runs, so a failed conversion leaves the
    // column as it was.
    STDMETHOD(SetDialogCLSID)(VARIANT dialogClsid) override;
    SHOP_RESERVED(Reserved16, IID__IDocumentType)
    SHOP_RESERVED(Reserved17, IID__IDocumentType)
    SHOP_RESERVED(Reserved18, IID__IDocumentType)
    SHOP_RESERVED(Reserved19, IID__IDocumentType)
    SHOP_RESERVED(Reserved20, IID__IDocumentType)
    SHOP_RESERVED(Reserved21, IID__IDocumentType)
    SHOP_RESERVED(Reserved22, IID__IDocumentType)
    SHOP_RESERVED(Reserved23, IID__IDocumentType)
    SHOP_RESERVED(Reserved24, IID__IDocumentType)
    SHOP_RESERVED(Reserved25, IID__IDocumentType)
    SHOP_RESERVED(Reserved26, IID__IDocumentType)
    SHOP_RESERVED(Reserved27, IID__IDocumentType)
    SHOP_RESERVED(Reserved28, IID__IDocumentType)
    SHOP_RESERVED(Reserved29, IID__IDocumentType)
    SHOP_SET_TEXT(SetPrinterName, IID__IDocumentType, L"PrinterName")
    SHOP_GET_TEXT(GetPrinterName, IID__IDocumentType, L"PrinterName")
    SHOP_SET_LONG(SetPrintedOnDevice, IID__IDocumentType, L"PrintedOnDevice")
    SHOP_GET_LONG(GetPrintedOnDevice, IID__IDocumentType, L"PrintedOnDevice")
};

SHOP_STORE_CLASS(DocumentTypeStore, DocumentType, CLSID_DocumentTypeStore, CLSID_DocumentType);
