// The selected rows' objects.
#include "SelectionList.h"

#include <ComOut.h>

// Wraps a set of object pointers in a COM collection: Make copies the vector into a new object,
// and Item and GetCount answer from that copy, so later changes to the caller's vector do not
// show.
CComPtr<_IItemCollection> SelectionList::Make(const std::vector<CComPtr<IUnknown>>& objects)
{
    CComObject<SelectionList>* list = nullptr;
    HRESULT hr = CComObject<SelectionList>::CreateInstance(&list);
    if (FAILED(hr))
        _com_issue_error(hr);
    // CreateInstance returns with no reference counted; hold takes the first, so a throwing copy
    // below still frees the object.
    CComPtr<_IItemCollection> hold(list);
    list->m_objects = objects;
    return hold;
}

STDMETHODIMP SelectionList::Item(short index, IUnknown** item)
{
    return host::ComCall(L"SelectionList::Item", IID__IItemCollection, [&] {
        host::CheckOut(item);
        *item = nullptr;
        if (index >= 1 && static_cast<size_t>(index) <= m_objects.size()) {
            *item = m_objects[index - 1];
            (*item)->AddRef();
        }
    });
}

STDMETHODIMP SelectionList::GetCount(short* count)
{
    return host::ComCall(L"SelectionList::GetCount", IID__IItemCollection, [&] {
        host::CheckOut(count);
        // The interface counts in 16 bits; a longer selection shows its first 32767.
        *count = static_cast<short>(m_objects.size() > 32767 ? 32767 : m_objects.size());
    });
}
