// A collection's items as plain COM references, for the shop's objects to hold.
#include "ShopCollections.h"
#include "HostError.h"

using namespace host;

namespace shop {

std::vector<CComPtr<IUnknown>> ItemsOf(_IObjectCollectionPtr collection)
{
    std::vector<CComPtr<IUnknown>> items;
    for (_IPersistentObjectPtr& item : CollectionItems(collection))
        items.emplace_back(item.GetInterfacePtr());
    return items;
}

} // namespace shop
