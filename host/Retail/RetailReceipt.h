// A retail receipt: its lines (ReceiptLine rows naming it, in the order they were added), its
// date and its discount. What the customer pays (GetTotal(1)) is the sum of the lines'
// amounts with VAT, less the percentage discount of that sum (rounded to the cent), less the
// amount discount; a discount that would leave less than nothing to pay is refused
// (E_INVALIDARG). A stored receipt writes each change at once.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "ReceiptLine.h"
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

// The totals of a receipt from its lines' amounts and its discounts, each to the cent.
struct ReceiptTotals {
    double lines = 0.0;     // the lines' amounts with VAT
    double discount = 0.0;  // the receipt's discount, percentage and amount
    double payable = 0.0;   // lines - discount
    double net = 0.0;       // payable without VAT (the lines' net amounts, discounted in proportion)
    double vat = 0.0;       // payable - net
};

// The totals of lines worth `lines` with VAT under a percentage and an amount discount.
ReceiptTotals DiscountedTotals(double lines, double percent, double amount, double net = 0.0);

class ATL_NO_VTABLE RetailReceipt
    : public shop::ShopObject<RetailReceipt, _IRetailReceiptObject, &IID__IRetailReceiptObject, &LIBID_RETAILLib,
                              &CLSID_RetailReceipt>,
      public ISupportErrorInfoImpl<&IID__IRetailReceiptObject, &IID__IRetailReceipt, &IID__IPersistentObject,
                                   &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"RetailReceipt";
    static const shop::ShopTable& Table() { return retail::RetailReceiptTable(); }
    RetailReceipt() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_RetailReceipt)
    BEGIN_COM_MAP(RetailReceipt)
        COM_INTERFACE_ENTRY(_IRetailReceiptObject)
        COM_INTERFACE_ENTRY_IID(IID__IRetailReceipt, _IRetailReceiptObject)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IRetailReceiptObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IRetailReceiptObject)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    ReceiptTotals Totals();
    std::vector<CComPtr<IUnknown>> Lines();

    SHOP_RESERVED(Reserved11, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved18, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved19, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved20, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved21, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved22, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved25, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved26, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved27, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved28, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved29, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved30, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved33, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved34, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved35, IID__IRetailReceipt)
    SHOP_RESERVED(Reserved36, IID__IRetailReceipt)
    STDMETHOD(AddLine)(IUnknown* line, long* position) override;
    STDMETHOD(RemoveLine)(IUnknown* line, long* removed) override;
    STDMETHOD(GetLines)(_IObjectCollection** lines) override;
    STDMETHOD(GetTotal)(long kind, double* total) override;
    STDMETHOD(GetLineCount)(long* count) override;
    STDMETHOD(GetAdjustment)(double* adjustment) override;
    STDMETHOD(GetDate)(VARIANT* date) override;
    STDMETHOD(SetDate)(VARIANT date) override;
    SHOP_GET_REAL(GetDiscountPercent, IID__IRetailReceipt, L"DiscountPercent")
    STDMETHOD(SetDiscountPercent)(double percent) override;
    SHOP_GET_REAL(GetDiscountAmount, IID__IRetailReceipt, L"DiscountAmount")
    STDMETHOD(SetDiscountAmount)(double amount) override;
    STDMETHOD(GetNetTotal)(double* total) override;
    STDMETHOD(GetVatTotal)(double* total) override;

protected:
    void BeforeDelete(host::HostDatabase& db) override;
    void AfterDelete(bool done) override;

private:
    std::vector<LineAmounts> LineAmountsOf();
    long LineAggregate(const wchar_t* aggregate);
    // Refuses discounts that leave the customer less than nothing to pay: a percentage above
    // 100, or with the other discount more than the lines' total.
    void CheckDiscount(double percent, double amount);
    ReceiptLine::Removal m_removal;
};

SHOP_STORE_CLASS(RetailReceiptStore, RetailReceipt, CLSID_RetailReceiptStore, CLSID_RetailReceipt);

// A VARIANT date (VT_R8 as the till gives it, VT_DATE, or anything that converts) as an OLE
// Automation date.
double DateOf(const VARIANT& date);
