// Results of the host's stores as collections of the persistence component, filled in order.
#pragma once
#include <atlbase.h>
#include <Durvance_ptr.h>
#include <vector>

namespace host {

// A new collection of the objects (each must speak _IPersistentState).
_IObjectCollectionPtr MakeCollection(const std::vector<CComPtr<IUnknown>>& objects);
// The objects of a collection, in order (an empty holder gives none).
std::vector<_IPersistentObjectPtr> CollectionItems(_IObjectCollectionPtr collection);
// True when both point to the same COM object.
bool SameObject(IUnknown* a, IUnknown* b);

} // namespace host
