// A product's links to its VAT category, unit and category, each stored as the linked
// object's IntOID.
#include "Item.h"
#include "CategoryNode.h"
#include "ItemUnit.h"
#include "RetailLinks.h"
#include "VatCategory.h"

using namespace host;
using namespace shop;

// Turns links between objects into numbers and back. A setter reduces the object it is given to
// its stored id and puts that in the product's column; the getter reads the column and asks the
// linked class's FromId for the object. The setters only Put the value, so keeping it takes a
// separate save.
STDMETHODIMP Item::SetVatCategory(IUnknown* vatCategory)
{
    // A VAT category with IntOID 3 leaves 3 in VatID, and GetVatCategory then calls
    // VatCategory::FromId(3).
    return ShopCall(Where(L"SetVatCategory").c_str(), IID__IInventoryItem,
                    [&] { Put(L"VatID", _variant_t(retail::StoredIdOf(vatCategory, L"VAT category"))); });
}

STDMETHODIMP Item::GetVatCategory(IUnknown** vatCategory)
{
    return ShopCall(Where(L"GetVatCategory").c_str(), IID__IInventoryItem,
                    [&] { PutInterface(vatCategory, VatCategory::FromId(Long(L"VatID"))); });
}

STDMETHODIMP Item::SetUnit(IUnknown* unit)
{
    return ShopCall(Where(L"SetUnit").c_str(), IID__IInventoryItem,
                    [&] { Put(L"UnitID", _variant_t(retail::StoredIdOf(unit, L"unit"))); });
}

STDMETHODIMP Item::GetUnit(IUnknown** unit)
{
    return ShopCall(Where(L"GetUnit").c_str(), IID__IInventoryItem,
                    [&] { PutInterface(unit, ItemUnit::FromId(Long(L"UnitID"))); });
}

STDMETHODIMP Item::GetCategory(IUnknown** category)
{
    // Category errors are reported under _IItem, while the VAT and unit links use _IInventoryItem.
    return ShopCall(Where(L"GetCategory").c_str(), IID__IItem,
                    [&] { PutInterface(category, CategoryNode::FromId(Long(L"CategoryID"))); });
}

STDMETHODIMP Item::SetCategory(IUnknown* category)
{
    return ShopCall(Where(L"SetCategory").c_str(), IID__IItem,
                    [&] { Put(L"CategoryID", _variant_t(retail::StoredIdOf(category, L"category"))); });
}
