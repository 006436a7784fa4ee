// A line of a receipt or of a sales document: what was sold (the product, quantity, net price,
// VAT) and its amounts, to the cent (LineAmounts). Stored lines write each change at once.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "RetailTables.h"
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"
#include <vector>

// The amounts of a line: net = quantity x price less the line's discounts, gross = net with
// VAT, each rounded to the cent on its own (so the customer's amount is exact to the cent).
struct LineAmounts {
    double net = 0.0;
    double gross = 0.0;
    static LineAmounts Of(double quantity, double price, double vatRate, double discountPercent, double discountValue);
};

class ATL_NO_VTABLE ReceiptLine
    : public shop::ShopObject<ReceiptLine, _IReceiptLineObject, &IID__IReceiptLineObject, &LIBID_RETAILLib, &CLSID_ReceiptLine>,
      public ISupportErrorInfoImpl<&IID__IReceiptLineObject, &IID__IReceiptLine, &IID__ITransactionLine,
                                   &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"ReceiptLine";
    static const shop::ShopTable& Table() { return retail::ReceiptLineTable(); }
    ReceiptLine() : ShopObject(Table()) {}

    DECLARE_REGISTRY_RESOURCEID(IDR_ReceiptLine)
    BEGIN_COM_MAP(ReceiptLine)
        COM_INTERFACE_ENTRY(_IReceiptLineObject)
        COM_INTERFACE_ENTRY_IID(IID__IReceiptLine, _IReceiptLineObject)
        COM_INTERFACE_ENTRY_IID(IID__ITransactionLine, _IReceiptLineObject)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IReceiptLineObject)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IReceiptLineObject)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    LineAmounts Amounts() const;
    // The lines of a receipt or document being deleted: their rows go inside its transaction
    // (Remove), and the objects leave it only once that transaction committed (Forget).
    class Removal {
    public:
        void Remove(host::HostDatabase& db, const std::vector<CComPtr<IUnknown>>& lines);
        void Forget(bool done, const wchar_t* ownerColumn);

    private:
        std::vector<CComPtr<ReceiptLine>> m_lines;
    };
    // Copies what was sold (not the owner or position) from another line.
    void CopyFrom(const ReceiptLine& other);

    // _ITransactionLine
    SHOP_GET_LONG(GetPosition, IID__ITransactionLine, L"Position")
    SHOP_SET_LONG(SetPosition, IID__ITransactionLine, L"Position")
    // _IReceiptLine
    SHOP_RESERVED(Reserved13, IID__IReceiptLine)
    SHOP_RESERVED(Reserved14, IID__IReceiptLine)
    SHOP_RESERVED(Reserved15, IID__IReceiptLine)
    SHOP_RESERVED(Reserved18, IID__IReceiptLine)
    SHOP_RESERVED(Reserved19, IID__IReceiptLine)
    SHOP_RESERVED(Reserved24, IID__IReceiptLine)
    SHOP_RESERVED(Reserved25, IID__IReceiptLine)
    SHOP_RESERVED(Reserved26, IID__IReceiptLine)
    SHOP_RESERVED(Reserved27, IID__IReceiptLine)
    SHOP_RESERVED(Reserved28, IID__IReceiptLine)
    SHOP_RESERVED(Reserved29, IID__IReceiptLine)
    SHOP_RESERVED(Reserved30, IID__IReceiptLine)
    SHOP_RESERVED(Reserved31, IID__IReceiptLine)
    SHOP_RESERVED(Reserved46, IID__IReceiptLine)
    SHOP_RESERVED(Reserved47, IID__IReceiptLine)
    SHOP_RESERVED(Reserved48, IID__IReceiptLine)
    STDMETHOD(GetItem)(IUnknown** item) override;
    STDMETHOD(SetItem)(IUnknown* item) override;
    STDMETHOD(GetAmount)(long currency, double* amount) override;
    STDMETHOD(GetNetAmount)(long currency, double* amount) override;
    STDMETHOD(GetSecondAmount)(long currency, double* amount) override;
    STDMETHOD(GetPoleAmount)(long currency, double* amount) override;
    SHOP_GET_REAL(GetQuantity, IID__IReceiptLine, L"Quantity")
    SHOP_SET_REAL(SetQuantity, IID__IReceiptLine, L"Quantity")
    SHOP_GET_REAL(GetDiscountPercent, IID__IReceiptLine, L"DiscountPercent")
    SHOP_SET_REAL(SetDiscountPercent, IID__IReceiptLine, L"DiscountPercent")
    SHOP_GET_REAL(GetDiscountValue, IID__IReceiptLine, L"DiscountValue")
    SHOP_SET_REAL(SetDiscountValue, IID__IReceiptLine, L"DiscountValue")
    SHOP_GET_REAL(GetPrice, IID__IReceiptLine, L"Price")
    SHOP_SET_REAL(SetPrice, IID__IReceiptLine, L"Price")
    SHOP_GET_REAL(GetVatRate, IID__IReceiptLine, L"VatRate")
    SHOP_SET_REAL(SetVatRate, IID__IReceiptLine, L"VatRate")
    SHOP_GET_REAL(GetExtraDiscountPercent, IID__IReceiptLine, L"ExtraDiscountPercent")
    SHOP_SET_REAL(SetExtraDiscountPercent, IID__IReceiptLine, L"ExtraDiscountPercent")
    SHOP_GET_TEXT(GetUnitText, IID__IReceiptLine, L"UnitText")
    SHOP_SET_TEXT(SetUnitText, IID__IReceiptLine, L"UnitText")
    SHOP_SET_LONG(SetGroup, IID__IReceiptLine, L"LineGroup")
    SHOP_GET_LONG(GetGroup, IID__IReceiptLine, L"LineGroup")
    SHOP_SET_LONG(SetKind, IID__IReceiptLine, L"Kind")
    SHOP_GET_LONG(GetKind, IID__IReceiptLine, L"Kind")
    SHOP_SET_LONG(SetVatCode, IID__IReceiptLine, L"VatCode")
    SHOP_GET_TEXT(GetComment, IID__IReceiptLine, L"Comment")
    SHOP_SET_TEXT(SetComment, IID__IReceiptLine, L"Comment")
    SHOP_GET_LONG(GetVatCode, IID__IReceiptLine, L"VatCode")
    // _IReceiptLineObject
    SHOP_GET_LONG(GetReceiptID, IID__IReceiptLineObject, L"ReceiptID")
    SHOP_GET_LONG(GetDocumentID, IID__IReceiptLineObject, L"DocumentID")
};

SHOP_STORE_CLASS(ReceiptLineStore, ReceiptLine, CLSID_ReceiptLineStore, CLSID_ReceiptLine);
