// Results of the shop's stores as collections of the persistence component, filled in order.
#pragma once
#include "ObjectCollections.h"

namespace shop {

using host::MakeCollection;
using host::SameObject;
// The objects of a collection, in order (an empty holder gives none).
std::vector<CComPtr<IUnknown>> ItemsOf(_IObjectCollectionPtr collection);

} // namespace shop
