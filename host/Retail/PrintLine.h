// A line as a report prints it: the values copied from a document line. Print lines live in
// memory for one report; they are stored only when somebody saves them.
#pragma once
#include <Retail.h>
#include <RetailRegistrar.h>
#include "ShopAccessors.h"
#include "ShopObject.h"

// Carries the values of one printed line as an object with named columns, so a report can read
// them through _IPrintLine like those of any shop object. The accessors and PRINT_LINE_COLUMNS
// meet only in the column names and kinds: a value needs its accessor pair here and an entry of
// the same name in the list, Real for the REAL accessors, Text for TEXT and Number for LONG.
const shop::ShopTable& PrintLineTable();

// Holds amounts as plain values and derives none from another: setting Quantity or Price leaves
// Amount, VatAmount and NetAmount as they were. Whoever fills a line must set each value the
// report is to show. For example, changing Quantity from 1 to 2 calls for a new Amount as well.
class ATL_NO_VTABLE PrintLine
    : public shop::ShopObject<PrintLine, _IPrintLine, &IID__IPrintLine, &LIBID_RETAILLib, &CLSID_PrintLine>,
      public ISupportErrorInfoImpl<&IID__IPrintLine, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"PrintLine";
    // Forwards to the free function declared above, where the other classes with a table take
    // theirs from the retail namespace.
    static const shop::ShopTable& Table() { return PrintLineTable(); }
    // Constructing a line only hands the base its table description; no save is made here.
    PrintLine() : ShopObject(Table()) {}

    // _IPrintLine also answers for _IPersistentObject, so a line can be passed wherever a
    // persistent object is expected, and saved through it.
    DECLARE_REGISTRY_RESOURCEID(IDR_PrintLine)
    BEGIN_COM_MAP(PrintLine)
        COM_INTERFACE_ENTRY(_IPrintLine)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IPrintLine)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IPrintLine)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    SHOP_GET_REAL(GetExtraDiscountPercent, IID__IPrintLine, L"ExtraDiscountPercent")
    SHOP_SET_REAL(SetExtraDiscountPercent, IID__IPrintLine, L"ExtraDiscountPercent")
    SHOP_GET_REAL(GetDiscountValue, IID__IPrintLine, L"DiscountValue")
    SHOP_SET_REAL(SetDiscountValue, IID__IPrintLine, L"DiscountValue")
    SHOP_GET_REAL(GetDiscountPercent, IID__IPrintLine, L"DiscountPercent")
    SHOP_SET_REAL(SetDiscountPercent, IID__IPrintLine, L"DiscountPercent")
    SHOP_GET_REAL(GetVatRate, IID__IPrintLine, L"VatRate")
    SHOP_SET_REAL(SetVatRate, IID__IPrintLine, L"VatRate")
    SHOP_GET_REAL(GetPrice, IID__IPrintLine, L"Price")
    SHOP_SET_REAL(SetPrice, IID__IPrintLine, L"Price")
    SHOP_GET_REAL(GetQuantity, IID__IPrintLine, L"Quantity")
    SHOP_SET_REAL(SetQuantity, IID__IPrintLine, L"Quantity")
    SHOP_RESERVED(Reserved23, IID__IPrintLine)
    SHOP_RESERVED(Reserved24, IID__IPrintLine)
    SHOP_GET_TEXT(GetComment, IID__IPrintLine, L"Comment")
    SHOP_SET_TEXT(SetComment, IID__IPrintLine, L"Comment")
    SHOP_GET_REAL(GetPoleAmount, IID__IPrintLine, L"PoleAmount")
    SHOP_SET_REAL(SetPoleAmount, IID__IPrintLine, L"PoleAmount")
    SHOP_GET_REAL(GetSecondAmount, IID__IPrintLine, L"SecondAmount")
    SHOP_SET_REAL(SetSecondAmount, IID__IPrintLine, L"SecondAmount")
    SHOP_GET_REAL(GetAmount, IID__IPrintLine, L"Amount")
    SHOP_SET_REAL(SetAmount, IID__IPrintLine, L"Amount")
    SHOP_GET_REAL(GetVatAmount, IID__IPrintLine, L"VatAmount")
    SHOP_SET_REAL(SetVatAmount, IID__IPrintLine, L"VatAmount")
    SHOP_GET_REAL(GetNetAmount, IID__IPrintLine, L"NetAmount")
    SHOP_SET_REAL(SetNetAmount, IID__IPrintLine, L"NetAmount")
    SHOP_GET_TEXT(GetUnitText, IID__IPrintLine, L"UnitText")
    SHOP_SET_TEXT(SetUnitText, IID__IPrintLine, L"UnitText")
    SHOP_RESERVED(Reserved39, IID__IPrintLine)
    SHOP_RESERVED(Reserved40, IID__IPrintLine)
    SHOP_RESERVED(Reserved41, IID__IPrintLine)
    SHOP_RESERVED(Reserved42, IID__IPrintLine)
    SHOP_GET_LONG(GetDecimals, IID__IPrintLine, L"Decimals")
    SHOP_SET_LONG(SetDecimals, IID__IPrintLine, L"Decimals")
};

// The columns of print lines, one per value.
#define PRINT_LINE_COLUMNS \
    {L"ExtraDiscountPercent", shop::ColumnKind::Real}, \
    {L"DiscountValue", shop::ColumnKind::Real}, \
    {L"DiscountPercent", shop::ColumnKind::Real}, \
    {L"VatRate", shop::ColumnKind::Real}, \
    {L"Price", shop::ColumnKind::Real}, \
    {L"Quantity", shop::ColumnKind::Real}, \
    {L"Comment", shop::ColumnKind::Text}, \
    {L"PoleAmount", shop::ColumnKind::Real}, \
    {L"SecondAmount", shop::ColumnKind::Real}, \
    {L"Amount", shop::ColumnKind::Real}, \
    {L"VatAmount", shop::ColumnKind::Real}, \
    {L"NetAmount", shop::ColumnKind::Real}, \
    {L"UnitText", shop::ColumnKind::Text}, \
    {L"Decimals", shop::ColumnKind::Number}
