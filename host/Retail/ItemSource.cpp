// The item source's methods, each answering from the catalogue's tables.
#include "ItemSource.h"
#include "CategoryNode.h"
#include "Item.h"
#include "ItemUnit.h"

using namespace host;
using namespace shop;

// Answers catalogue queries by running a typed selection and handing the result out as a
// collection; the category tree is reached through its root node instead. Each call selects
// afresh, as nothing is cached here.
STDMETHODIMP ItemSource::GetCategoryRoot(IUnknown** root)
{
    return ShopCall(Where(L"GetCategoryRoot").c_str(), IID__IItemSource,
                    [&] { PutInterface(root, CategoryNode::Root()); });
}

STDMETHODIMP ItemSource::Select(BSTR filter, _IObjectCollection** items)
{
    return ShopCall(Where(L"Select").c_str(), IID__IItemSource, [&] {
        // The out pointer is checked and cleared before the selection, so a filter that fails
        // leaves the caller with null and not a stray pointer.
        CheckOut(items);
        *items = nullptr;
        PutInterface(items, MakeCollection(SelectObjects<Item>(FromBstr(filter))).GetInterfacePtr());
    });
}

STDMETHODIMP ItemSource::GetAll(_IObjectCollection** items)
{
    return ShopCall(Where(L"GetAll").c_str(), IID__IItemSource, [&] {
        CheckOut(items);
        *items = nullptr;
        // Takes the same path as Select, with a fixed filter text.
        PutInterface(items, MakeCollection(SelectObjects<Item>(L"")).GetInterfacePtr());
    });
}

STDMETHODIMP ItemSource::GetUnits(_IObjectCollection** units)
{
    return ShopCall(Where(L"GetUnits").c_str(), IID__IItemSource, [&] {
        CheckOut(units);
        *units = nullptr;
        PutInterface(units, MakeCollection(SelectObjects<ItemUnit>(L"")).GetInterfacePtr());
    });
}
