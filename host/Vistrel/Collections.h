// Results of the menu tree as collections of the persistence component, filled in order.
#pragma once
#include <atlbase.h>
#include <Durvance_ptr.h>
#include <vector>

// A new collection of the objects (each must speak _IPersistentState).
_IObjectCollectionPtr MakeCollection(const std::vector<CComPtr<IUnknown>>& objects);
// The objects of a collection, in order (an empty holder gives none).
std::vector<_IPersistentObjectPtr> ItemsOf(_IObjectCollectionPtr collection);
// True for the CLSIDs of the host's own menus and commands.
bool IsHostRecordClass(const _variant_t& classId);
