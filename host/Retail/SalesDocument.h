// A sales document: its kind, date, number in its series, status and lines. AddLine copies
// the given line into the document: the copy is stored at once once the document is stored,
// before that with the document's first save. Status: 0 new, 1 prepared, 2 completed,
// 3 issued (by the document issuer, once). A document made from a receipt's lines takes the
// receipt's discount with its first line, so that it charges what the till charged.
//
// A document is made whole or not at all: from the save that stores it, its writes stay in
// one transaction of the thread (its pending writes) until it is issued, which commits them
// with its number, or until its last reference goes, which commits them when its last change
// was saved and none of its calls failed since they began, and rolls them back otherwise. A
// Delete of it while they are pending rolls them back. Rolled back, the document is new again
// and holds no lines. A document with a stored number is never deleted.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailReceipt.h"
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"
#include "ShopTransaction.h"
#include <memory>
#include <vector>

class ReceiptLine;

class ATL_NO_VTABLE SalesDocument
    : public shop::ShopObject<SalesDocument, _ISalesDocumentExtra, &IID__ISalesDocumentExtra, &LIBID_RETAILLib,
                              &CLSID_SalesDocument>,
      public ISupportErrorInfoImpl<&IID__ISalesDocumentExtra, &IID__ISalesDocument, &IID__IPersistentObject,
                                   &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"SalesDocument";
    static const shop::ShopTable& Table() { return retail::SalesDocumentTable(); }
    enum Status { New = 0, Prepared = 1, Completed = 2, Issued = 3 };
    SalesDocument();

    DECLARE_REGISTRY_RESOURCEID(IDR_SalesDocument)
    BEGIN_COM_MAP(SalesDocument)
        COM_INTERFACE_ENTRY(_ISalesDocumentExtra)
        COM_INTERFACE_ENTRY_IID(IID__ISalesDocument, _ISalesDocumentExtra)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _ISalesDocumentExtra)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _ISalesDocumentExtra)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void FinalRelease() noexcept;

    std::vector<CComPtr<IUnknown>> Lines();
    // Ends the pending writes, if any: commits them (a failure rolls them back and is raised)
    // or rolls them back.
    void SettleWrites(bool commit);
    // Settles the pending writes of another document of this thread, as its release would.
    void SettleOtherWrites();
    // A call that concerns the document failed (the issuer's, for instance): its pending
    // writes will not be committed by its release.
    void MarkFailed() { m_failed = true; }
    // Whether its writes are pending in a transaction of its own (not a caller's operation).
    bool WritesPending() const { return m_writes != nullptr; }
    ReceiptTotals Totals();
    void TakeDiscountOf(ReceiptLine& line);

    SHOP_RESERVED(Reserved11, IID__ISalesDocument)
    SHOP_RESERVED(Reserved12, IID__ISalesDocument)
    SHOP_RESERVED(Reserved14, IID__ISalesDocument)
    SHOP_RESERVED(Reserved16, IID__ISalesDocument)
    SHOP_RESERVED(Reserved18, IID__ISalesDocument)
    SHOP_RESERVED(Reserved30, IID__ISalesDocument)
    SHOP_RESERVED(Reserved31, IID__ISalesDocument)
    SHOP_RESERVED(Reserved32, IID__ISalesDocument)
    SHOP_RESERVED(Reserved33, IID__ISalesDocument)
    SHOP_RESERVED(Reserved34, IID__ISalesDocument)
    SHOP_RESERVED(Reserved35, IID__ISalesDocument)
    SHOP_RESERVED(Reserved36, IID__ISalesDocument)
    SHOP_RESERVED(Reserved37, IID__ISalesDocument)
    SHOP_RESERVED(Reserved38, IID__ISalesDocument)
    SHOP_RESERVED(Reserved39, IID__ISalesDocument)
    SHOP_RESERVED(Reserved40, IID__ISalesDocument)
    SHOP_RESERVED(Reserved45, IID__ISalesDocumentExtra)
    SHOP_RESERVED(Reserved46, IID__ISalesDocumentExtra)
    SHOP_RESERVED(Reserved47, IID__ISalesDocumentExtra)
    SHOP_RESERVED(Reserved48, IID__ISalesDocumentExtra)
    SHOP_RESERVED(Reserved49, IID__ISalesDocumentExtra)
    SHOP_RESERVED(Reserved50, IID__ISalesDocumentExtra)
    SHOP_RESERVED(Reserved54, IID__ISalesDocumentExtra)
    STDMETHOD(Save)(long* result) override;
    STDMETHOD(Delete)(long option, long* result) override;
    STDMETHOD(AddLine)(IUnknown* line, long* position) override;
    STDMETHOD(GetLines)(_IObjectCollection** lines) override;
    STDMETHOD(GetTotal)(double* total) override;
    STDMETHOD(GetDiscount)(double* discount) override;
    STDMETHOD(GetParty)(IUnknown** party) override;
    STDMETHOD(SetParty)(IUnknown* party) override;
    STDMETHOD(Complete)() override;
    SHOP_GET_LONG(GetStatus, IID__ISalesDocument, L"Status")
    STDMETHOD(Prepare)() override;
    STDMETHOD(GetDate)(VARIANT* date) override;
    STDMETHOD(SetDate)(VARIANT date) override;
    SHOP_GET_LONG(GetNumber, IID__ISalesDocument, L"Number")
    SHOP_SET_LONG(SetNumber, IID__ISalesDocument, L"Number")
    SHOP_GET_TEXT(GetSeriesText, IID__ISalesDocument, L"SeriesText")
    SHOP_SET_TEXT(SetSeriesText, IID__ISalesDocument, L"SeriesText")
    SHOP_SET_LONG(SetForSale, IID__ISalesDocument, L"ForSale")
    SHOP_GET_LONG(GetForSale, IID__ISalesDocument, L"ForSale")
    SHOP_SET_LONG(SetKind, IID__ISalesDocument, L"Kind")
    SHOP_GET_LONG(GetKind, IID__ISalesDocument, L"Kind")
    SHOP_SET_TEXT(SetDeliveryPlace, IID__ISalesDocumentExtra, L"DeliveryPlace")
    SHOP_GET_TEXT(GetDeliveryPlace, IID__ISalesDocumentExtra, L"DeliveryPlace")
    SHOP_SET_LONG(SetWithPrice, IID__ISalesDocumentExtra, L"WithPrice")
    SHOP_GET_LONG(GetWithPrice, IID__ISalesDocumentExtra, L"WithPrice")

protected:
    void OnCallFailed() noexcept override;
    void AfterSave(host::HostDatabase& db, bool inserted) override;
    void AfterSaveFailed(bool inserted) override;
    void OnStored() override;
    void BeforeDelete(host::HostDatabase& db) override;
    void AfterDelete(bool done) override;

private:
    void BeginWrites();
    void StoreLine(ReceiptLine& line, long position);
    void SetStatus(Status status);
    std::vector<CComPtr<ReceiptLine>> m_pending;  // added before the first save
    std::vector<CComPtr<ReceiptLine>> m_storing;  // being stored by the first save
    std::unique_ptr<shop::ShopTransaction> m_writes;  // the pending writes
    bool m_failed = false;                        // a call failed while they were pending
    ReceiptLine::Removal m_removal;
};

SHOP_STORE_CLASS(SalesDocumentStore, SalesDocument, CLSID_SalesDocumentStore, CLSID_SalesDocument);
