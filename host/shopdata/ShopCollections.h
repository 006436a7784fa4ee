// Results of the shop's stores as collections of the persistence component, filled in order.
#pragma once
#include <atlbase.h>
#include <Durvance_ptr.h>
#include <vector>

namespace shop {

// A new collection of the objects (each must speak _IPersistentState).
_IObjectCollectionPtr MakeCollection(const std::vector<CComPtr<IUnknown>>& objects);
// The objects of a collection, in order (an empty holder gives none).
std::vector<CComPtr<IUnknown>> ItemsOf(_IObjectCollectionPtr collection);
// True when both point to the same COM object.
bool SameObject(IUnknown* a, IUnknown* b);

} // namespace shop
