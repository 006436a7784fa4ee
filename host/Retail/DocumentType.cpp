// A document type's series and dialog class, and the series' counter and copies (the series
// has no file of its own: it is the type's numbering).
#include "DocumentType.h"
#include "DocumentSeries.h"
#include "ItemList.h"

using namespace host;
using namespace shop;

std::vector<CComPtr<IUnknown>> DocumentType::Series()
{
    if (!IsStored())
        return {};
    return SelectObjects<DocumentSeries>(L"DocumentTypeID = " + std::to_wstring(IntOID()));
}

STDMETHODIMP DocumentType::GetSeries(_IObjectCollection** series)
{
    return ShopCall(Where(L"GetSeries").c_str(), IID__IDocumentType, [&] {
        CheckOut(series);
        *series = nullptr;
        PutInterface(series, MakeCollection(Series()).GetInterfacePtr());
    });
}

STDMETHODIMP DocumentType::GetDialogCLSID(VARIANT* dialogClsid)
{
    return ShopCall(Where(L"GetDialogCLSID").c_str(), IID__IDocumentType, [&] {
        CheckOut(dialogClsid);
        *dialogClsid = BracedVariant(Key(L"InvDialCLSID"));
    });
}

STDMETHODIMP DocumentType::SetDialogCLSID(VARIANT dialogClsid)
{
    return ShopCall(Where(L"SetDialogCLSID").c_str(), IID__IDocumentType,
                    [&] { PutKey(L"InvDialCLSID", GuidOfVariant(dialogClsid, L"The dialog class")); });
}

void DocumentSeries::WriteCounter(long counter)
{
    if (SwitchValue(L"UnconfirmedCounter") != 0)
        ++counter;  // another till was quicker
    Put(L"Counter", _variant_t(counter));
    ShopRecord::Save();
}

STDMETHODIMP DocumentSeries::SetCounter(long counter)
{
    return ShopCall(Where(L"SetCounter").c_str(), IID__IDocumentSeries, [&] {
        if (SwitchValue(L"UnconfirmedCounter") != 0)
            ++counter;
        Put(L"Counter", _variant_t(counter));
    });
}

// The shop prints one copy of every document; its copies are not described.
STDMETHODIMP DocumentSeries::GetCopies(_IItemCollection** copies)
{
    return ShopCall(Where(L"GetCopies").c_str(), IID__IDocumentSeries, [&] {
        CheckOut(copies);
        *copies = nullptr;
        PutInterface(copies, ItemList::Make({}).p);
    });
}
