// A numbering series of a document type: its text and counter, the last number it gave.
// A save writes the counter only while the stored one is still the value it was read with, so
// two tills that read the same counter cannot both write the next number: the later save
// fails as a concurrency conflict (kConcurrencyViolation) and its caller reads the series
// again. The test switch UnconfirmedCounter (ShopSwitches.h) makes a written counter come
// back one higher, as when another till took the number first.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

class ATL_NO_VTABLE DocumentSeries
    : public shop::ShopObject<DocumentSeries, _IDocumentSeries, &IID__IDocumentSeries, &LIBID_RETAILLib, &CLSID_DocumentSeries>,
      public ISupportErrorInfoImpl<&IID__IDocumentSeries, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"DocumentSeries";
    static const shop::ShopTable& Table() { return retail::DocumentSeriesTable(); }
    DocumentSeries() : ShopObject(Table()) { GuardCounter(L"Counter"); }

    DECLARE_REGISTRY_RESOURCEID(IDR_DocumentSeries)
    BEGIN_COM_MAP(DocumentSeries)
        COM_INTERFACE_ENTRY(_IDocumentSeries)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IDocumentSeries)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IDocumentSeries)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // Writes the counter (subject to the UnconfirmedCounter switch) and saves the series.
    void WriteCounter(long counter);

    SHOP_GET_LONG(GetDocumentTypeID, IID__IDocumentSeries, L"DocumentTypeID")
    SHOP_SET_LONG(SetDocumentTypeID, IID__IDocumentSeries, L"DocumentTypeID")
    STDMETHOD(GetCopies)(_IItemCollection** copies) override;
    SHOP_GET_LONG(GetCounter, IID__IDocumentSeries, L"Counter")
    STDMETHOD(SetCounter)(long counter) override;
    SHOP_GET_LONG(GetPreferred, IID__IDocumentSeries, L"Preferred")
    SHOP_SET_LONG(SetPreferred, IID__IDocumentSeries, L"Preferred")
    SHOP_GET_TEXT(GetSeriesText, IID__IDocumentSeries, L"SeriesText")
    SHOP_SET_TEXT(SetSeriesText, IID__IDocumentSeries, L"SeriesText")
};

SHOP_STORE_CLASS(DocumentSeriesStore, DocumentSeries, CLSID_DocumentSeriesStore, CLSID_DocumentSeries);
