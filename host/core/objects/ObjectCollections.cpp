// Filling a collection of the persistence component, reading one back, and telling whether
// two pointers are one COM object.
#include "ObjectCollections.h"
#include "HostError.h"
#include "KeptClassObjects.h"

namespace host {

_IObjectCollectionPtr MakeCollection(const std::vector<CComPtr<IUnknown>>& objects)
{
    _ICollectionBuilderPtr builder;
    CreateKept(builder, CLSID_ObjectCollection);
    if (builder == 0)
        Fail(E_NOINTERFACE, L"The persistence component gives no collection");
    // One object without _IPersistentState fails the whole call, so a caller never gets a partly
    // filled collection.
    for (const auto& object : objects) {
        _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(object);
        if (state == 0)
            Fail(E_NOINTERFACE, L"An object of the result is not a persistent object");
        builder->Add(state);
    }
    return _IObjectCollectionPtr::QueryFrom(builder.GetInterfacePtr());
}

std::vector<_IPersistentObjectPtr> CollectionItems(_IObjectCollectionPtr collection)
{
    std::vector<_IPersistentObjectPtr> items;
    if (collection == 0)
        return items;
    long count = collection->GetCount();
    // Items count from 1: with a count of 3 this reads Item(1), Item(2) and Item(3).
    for (long i = 1; i <= count; ++i) {
        _IPersistentObjectPtr item = collection->Item(i);
        // Empty items are skipped, so the result can be shorter than the count and its indexes
        // need not match the collection's.
        if (item != 0)
            items.push_back(item);
    }
    return items;
}

bool SameObject(IUnknown* a, IUnknown* b)
{
    // Two interface pointers of one object may differ; COM promises the same pointer only when
    // asked for IUnknown. Two nulls compare equal, a null and an object do not.
    CComPtr<IUnknown> ia, ib;
    if (a)
        a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
    if (b)
        b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
    return ia == ib;
}

} // namespace host
