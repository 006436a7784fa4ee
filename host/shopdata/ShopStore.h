// The _IObjectContainer of a store of the shop: the rows of one table as objects of one
// class. Select takes the filters of ShopFilter.h on the table's columns (plus Name and
// IntOID), never free SQL; key columns compare as GUID keys. A filter that matches nothing
// gives an empty collection.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include "ComOut.h"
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
class ATL_NO_VTABLE ShopStore : public IDispatchImpl<_IObjectContainer, &IID__IObjectContainer, &LIBID_DURVANCELib, 1, 0> {
public:
    STDMETHOD(Add)(_IPersistentObject* obj, long* result) override
    {
        return ShopCall(Where(L"Add").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(result);
            *result = 1; // not added: an object of another class
            _IPersistentObjectPtr object(obj);
            if (object != 0 && IsOwnClass(object)) {
                object->Save();
                *result = 0;
            }
        });
    }
    STDMETHOD(Query)(_IQuery*, _IObjectCollection** objects) override
    {
        return ShopCall(Where(L"Query").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(objects);
            *objects = nullptr;
            host::Fail(E_NOTIMPL, L"The store answers Select with a filter, not free queries");
        });
    }
    STDMETHOD(GetCount)(long* count) override
    {
        return ShopCall(Where(L"GetCount").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(count);
            *count = static_cast<long>(SelectObjects<Object>(L"").size());
        });
    }
    STDMETHOD(GetItem)(long intOID, _IPersistentObject** obj) override
    {
        return ShopCall(Where(L"GetItem").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(obj);
            *obj = nullptr;
            host::PutInterface(obj, Object::FromId(intOID));
        });
    }
    STDMETHOD(GetAll)(_IObjectCollection** objects) override
    {
        return ShopCall(Where(L"GetAll").c_str(), IID__IObjectContainer, [&] { Hand(SelectObjects<Object>(L""), objects); });
    }
    STDMETHOD(Remove)(_IPersistentObject* obj, long force, long* result) override
    {
        return ShopCall(Where(L"Remove").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(result);
            *result = 1; // not removed
            _IPersistentObjectPtr object(obj);
            if (object != 0 && IsOwnClass(object) && object->GetIntOID() != 0) {
                object->Delete(force);
                *result = 0;
            }
        });
    }
    STDMETHOD(Select)(BSTR filter, _IObjectCollection** objects) override
    {
        return ShopCall(Where(L"Select").c_str(), IID__IObjectContainer,
                        [&] { Hand(SelectObjects<Object>(host::FromBstr(filter)), objects); });
    }
    STDMETHOD(Reload)(_IPersistentObject* obj) override
    {
        return ShopCall(Where(L"Reload").c_str(), IID__IObjectContainer, [&] {
            _IPersistentObjectPtr object(obj);
            if (object == 0)
                host::Fail(E_POINTER, L"No object to reload");
            object->Reload();
        });
    }

private:
    static host::MethodName Where(const wchar_t* method)
    {
        return host::MethodName(Object::kClassName, L"Store::", method);
    }
    static bool IsOwnClass(_IPersistentObjectPtr& object)
    {
        _variant_t classId = object->GetClassID();
        GUID clsid;
        return classId.vt == VT_BSTR &&
               host::ParseGuidText(std::wstring(classId.bstrVal, SysStringLen(classId.bstrVal)), clsid) &&
               InlineIsEqualGUID(clsid, *objectClsid);
    }
    static void Hand(const std::vector<CComPtr<IUnknown>>& made, _IObjectCollection** objects)
    {
        host::CheckOut(objects);
        *objects = nullptr;
        host::PutInterface(objects, MakeCollection(made).GetInterfacePtr());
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
