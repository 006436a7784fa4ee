// The _IObjectContainer of a store of the shop: the rows of one table as objects of one
// class. Select takes the filters of ShopFilter.h on the table's columns (plus Name and
// IntOID), never free SQL; key columns compare as GUID keys. A filter that matches nothing
// gives an empty collection. What every store does alike is in ObjectStore.h.
#pragma once
#include "ObjectStore.h"
#include "ShopCollections.h"
#include "ShopFilter.h"
#include "ShopSwitches.h"
#include "ShopTable.h"

namespace shop {

// The rows of a table that match a caller's filter, as objects of the class (FromRow).
template <class Object>
std::vector<CComPtr<IUnknown>> SelectObjects(const std::wstring& filter, const std::wstring& order = L"IntOID")
{
    const ShopTable& table = Object::TableOf();
    std::vector<std::wstring> columns = {L"Name", L"IntOID"}, keys;
    for (const ShopColumn& c : table.columns) {
        columns.push_back(c.name);
        if (c.kind == ColumnKind::Key)
            keys.push_back(c.name);
    }
    ShopFilter f = ShopFilter::Parse(filter, columns);
    host::HostDatabase db = OpenShop(table);
    std::vector<CComPtr<IUnknown>> made;
    for (const host::FieldValues& row : ShopTables::Select(db, table, f.Condition(keys), order))
        made.push_back(Object::FromRow(row));
    return made;
}

template <class Object, const CLSID* objectClsid>
class ATL_NO_VTABLE ShopStore : public host::ObjectStore<ShopStore<Object, objectClsid>, Object, objectClsid> {
    typedef host::ObjectStore<ShopStore<Object, objectClsid>, Object, objectClsid> Base;
    friend Base;

public:
    STDMETHOD(GetCount)(long* count) override
    {
        return Call(Base::Where(L"GetCount").c_str(), [&] {
            host::CheckOut(count);
            *count = static_cast<long>(SelectObjects<Object>(L"").size());
        });
    }
    STDMETHOD(GetItem)(long intOID, _IPersistentObject** obj) override
    {
        return Call(Base::Where(L"GetItem").c_str(), [&] {
            host::CheckOut(obj);
            *obj = nullptr;
            host::PutInterface(obj, Object::FromId(intOID));
        });
    }
    STDMETHOD(GetAll)(_IObjectCollection** objects) override
    {
        return Call(Base::Where(L"GetAll").c_str(), [&] { Base::Hand(SelectObjects<Object>(L""), objects); });
    }
    STDMETHOD(Select)(BSTR filter, _IObjectCollection** objects) override
    {
        return Call(Base::Where(L"Select").c_str(),
                    [&] { Base::Hand(SelectObjects<Object>(host::FromBstr(filter)), objects); });
    }

private:
    // Every method of a shop store answers its test switch (ShopSwitches.h).
    template <class Body>
    static HRESULT Call(const wchar_t* where, Body&& body) noexcept
    {
        return ShopCall(where, IID__IObjectContainer, std::forward<Body>(body));
    }
};

// The COM class of a store: its map and registration around ShopStore.
#define SHOP_STORE_CLASS(Store, Object, storeClsid, objectClsid)                                       \
    class ATL_NO_VTABLE Store : public CComObjectRootEx<CComSingleThreadModel>,                       \
                                public CComCoClass<Store, &storeClsid>,                                \
                                public ISupportErrorInfoImpl<&IID__IObjectContainer>,                  \
                                public shop::ShopStore<Object, &objectClsid> {                         \
    public:                                                                                            \
        DECLARE_REGISTRY_RESOURCEID(IDR_##Store)                                                       \
        BEGIN_COM_MAP(Store)                                                                           \
            COM_INTERFACE_ENTRY(_IObjectContainer)                                                     \
            COM_INTERFACE_ENTRY(IDispatch)                                                             \
            COM_INTERFACE_ENTRY(ISupportErrorInfo)                                                     \
        END_COM_MAP()                                                                                  \
    }

} // namespace shop
