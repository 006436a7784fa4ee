// A list of persistent objects, counted from 1, filled in call order. The persistence
// framework returns its query results in one; a position outside the list gives no object
// and no error, which is how callers recognise that nothing was found.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>
#include <vector>

class ATL_NO_VTABLE ObjectCollection
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<ObjectCollection, &CLSID_ObjectCollection>,
      public ISupportErrorInfoImpl<&IID__IObjectCollection, &IID__ICollectionBuilder>,
      public IDispatchImpl<_ICollectionBuilder, &IID__ICollectionBuilder, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_ObjectCollection)

    BEGIN_COM_MAP(ObjectCollection)
        COM_INTERFACE_ENTRY(_ICollectionBuilder)
        COM_INTERFACE_ENTRY(_IObjectCollection)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // _IObjectCollection
    STDMETHOD(Item)(long index, _IPersistentObject** obj) override;
    STDMETHOD(GetCount)(long* count) override;
    STDMETHOD(Reserved3)() override;
    // _ICollectionBuilder
    STDMETHOD(Add)(_IPersistentState* obj) override;

    // For the host's own stores, whose objects need not speak _IPersistentState.
    void Append(IUnknown* object);
    // A new empty collection, with the caller's reference.
    static CComPtr<ObjectCollection> Create();

private:
    std::vector<CComPtr<IUnknown>> m_items;
};
