// The collection's methods: items by position from 1, Add for the framework, and the
// Append and Create that the host's own containers fill their results with.
#include "ObjectCollection.h"
#include "ComOut.h"

using namespace host;

// Holds COM objects in the order they were added and gives them out by position. Add and the
// host's own stores both fill the list through Append, which keeps each object's IUnknown; Item
// asks for the caller's interface only when an object is fetched. Nothing removes an item, so a
// position keeps its object.
STDMETHODIMP ObjectCollection::Item(long index, _IPersistentObject** obj)
{
    return ComCall(L"ObjectCollection::Item", IID__IObjectCollection, [&] {
        CheckOut(obj);
        *obj = nullptr;
        // The lower bound matters: index 0 would pass the size test and then reach before the
        // first item.
        if (index < 1 || static_cast<size_t>(index) > m_items.size())
            return;
        PutInterface(obj, m_items[static_cast<size_t>(index - 1)]);
    });
}

STDMETHODIMP ObjectCollection::GetCount(long* count)
{
    return ComCall(L"ObjectCollection::GetCount", IID__IObjectCollection, [&] {
        CheckOut(count);
        *count = static_cast<long>(m_items.size());
    });
}

STDMETHODIMP ObjectCollection::Reserved3()
{
    return ComCall(L"ObjectCollection::Reserved3", IID__IObjectCollection, [] { NotImplemented(); });
}

STDMETHODIMP ObjectCollection::Add(_IPersistentState* obj)
{
    return ComCall(L"ObjectCollection::Add", IID__ICollectionBuilder, [&] {
        if (!obj)
            Fail(E_POINTER, L"No object to add");
        Append(obj);
    });
}

void ObjectCollection::Append(IUnknown* object)
{
    CComPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    // Still null both for a null object and for a failed query, so one test covers the two.
    if (!identity)
        Fail(E_POINTER, L"No object to add");
    m_items.push_back(identity);
}

CComPtr<ObjectCollection> ObjectCollection::Create()
{
    CComObject<ObjectCollection>* made = nullptr;
    HRESULT hr = CComObject<ObjectCollection>::CreateInstance(&made);
    if (FAILED(hr))
        Fail(hr, L"The collection cannot be made");
    // The new object has no references yet; this pointer takes the first.
    return CComPtr<ObjectCollection>(made);
}
