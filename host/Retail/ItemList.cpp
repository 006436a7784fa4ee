// The 16-bit object list of _IItemCollection, kept in a library of its own because both
// Retail.dll and Controls.dll hand it out.
#include "ItemList.h"
#include "ComOut.h"

using namespace host;

// Builds a list from a copy of the caller's vector, whose smart pointers keep the objects alive as
// long as the list; Item and GetCount then answer from that copy.
CComPtr<_IItemCollection> ItemList::Make(const std::vector<CComPtr<IUnknown>>& objects)
{
    CComObject<ItemList>* list = nullptr;
    HRESULT hr = CComObject<ItemList>::CreateInstance(&list);
    if (FAILED(hr))
        Fail(hr, L"A list cannot be made");
    // CreateInstance returns an object with no references, so this takes the first one before the
    // copy below, which can throw.
    CComPtr<_IItemCollection> hold(list);
    list->m_objects = objects;
    return hold;
}

STDMETHODIMP ItemList::Item(short index, IUnknown** item)
{
    return ComCall(L"ItemList::Item", IID__IItemCollection, [&] {
        CheckOut(item);
        *item = nullptr;
        // With three objects, index 3 gives m_objects[2] and 4 gives null. Index 0 would pass the
        // upper test and wrap on subtraction, hence the lower one.
        if (index >= 1 && static_cast<size_t>(index) <= m_objects.size()) {
            *item = m_objects[static_cast<size_t>(index) - 1];
            if (*item)
                (*item)->AddRef();
        }
    });
}

STDMETHODIMP ItemList::GetCount(short* count)
{
    return ComCall(L"ItemList::GetCount", IID__IItemCollection, [&] {
        CheckOut(count);
        *count = static_cast<short>(m_objects.size() > kMaxCount ? kMaxCount : m_objects.size());
    });
}

HRESULT ItemList::Reserved()
{
    return ComCall(L"ItemList::Reserved", IID__IItemCollection, [] { NotImplemented(); });
}
