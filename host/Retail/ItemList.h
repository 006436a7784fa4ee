// A list of objects counted from 1 with 16-bit indices, as _IItemCollection hands them out: a
// category's products, a series' copies, the object list control's selected rows. Item past
// either end (or at an empty place) gives no object and no error, as the persistence
// component's collections do; the count is 16 bits, so a longer list shows its first 32767
// (a count that wrapped to a negative number would read as an empty list).
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Retail.h>
#include <vector>

class ATL_NO_VTABLE ItemList : public CComObjectRootEx<CComSingleThreadModel>,
                               public IDispatchImpl<_IItemCollection, &IID__IItemCollection, &LIBID_RETAILLib, 1, 0>,
                               public ISupportErrorInfoImpl<&IID__IItemCollection> {
public:
    static constexpr const wchar_t* kClassName = L"ItemList";
    static constexpr size_t kMaxCount = 32767;

    BEGIN_COM_MAP(ItemList)
        COM_INTERFACE_ENTRY(_IItemCollection)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // A new list of the objects, with the caller's reference.
    static CComPtr<_IItemCollection> Make(const std::vector<CComPtr<IUnknown>>& objects);

    STDMETHOD(Item)(short index, IUnknown** item) override;
    STDMETHOD(Reserved2)() override { return Reserved(); }
    STDMETHOD(Reserved3)() override { return Reserved(); }
    STDMETHOD(Reserved4)() override { return Reserved(); }
    STDMETHOD(Reserved5)() override { return Reserved(); }
    STDMETHOD(Reserved6)() override { return Reserved(); }
    STDMETHOD(Reserved7)() override { return Reserved(); }
    STDMETHOD(Reserved8)() override { return Reserved(); }
    STDMETHOD(Reserved9)() override { return Reserved(); }
    STDMETHOD(Reserved10)() override { return Reserved(); }
    STDMETHOD(GetCount)(short* count) override;

private:
    HRESULT Reserved();
    std::vector<CComPtr<IUnknown>> m_objects;
};
