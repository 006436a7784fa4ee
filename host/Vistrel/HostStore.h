// The _IObjectContainer of a store of the host's menu tree: the rows of one table as
// objects of one class. Select takes one equality filter on one of the table's columns
// (EqualityFilter.h), never free SQL; a GUID column compares by key, so a filter may name
// the GUID as braced text or as a key in any letter case. A filter that matches nothing
// gives an empty collection.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include "Collections.h"
#include "ComOut.h"
#include "EqualityFilter.h"
#include "GuidText.h"
#include "HostTables.h"

// Object: the COM class of the rows (PopUpMenu, MenuCommand), with Object::FromRow.
template <class Object, const HostTable& (*TableOf)(), const CLSID* objectClsid>
class ATL_NO_VTABLE HostStore : public IDispatchImpl<_IObjectContainer, &IID__IObjectContainer, &LIBID_DURVANCELib, 1, 0> {
public:
    STDMETHOD(Add)(_IPersistentObject* obj, long* result) override
    {
        return host::ComCall(Where(L"Add").c_str(), IID__IObjectContainer, [&] {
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
        return host::ComCall(Where(L"Query").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(objects);
            *objects = nullptr;
            host::Fail(E_NOTIMPL, L"The store answers Select with a filter, not free queries");
        });
    }
    STDMETHOD(GetCount)(long* count) override
    {
        return host::ComCall(Where(L"GetCount").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(count);
            *count = static_cast<long>(Rows(L"").size());
        });
    }
    STDMETHOD(GetItem)(long intOID, _IPersistentObject** obj) override
    {
        return host::ComCall(Where(L"GetItem").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(obj);
            *obj = nullptr;
            auto rows = Rows(L"IntOID = " + std::to_wstring(intOID));
            if (!rows.empty())
                host::PutInterface(obj, Object::FromRow(rows.front()));
        });
    }
    STDMETHOD(GetAll)(_IObjectCollection** objects) override
    {
        return host::ComCall(Where(L"GetAll").c_str(), IID__IObjectContainer,
                             [&] { Hand(Rows(L""), objects); });
    }
    STDMETHOD(Remove)(_IPersistentObject* obj, long force, long* result) override
    {
        return host::ComCall(Where(L"Remove").c_str(), IID__IObjectContainer, [&] {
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
        return host::ComCall(Where(L"Select").c_str(), IID__IObjectContainer, [&] {
            host::CheckOut(objects);
            *objects = nullptr;
            const HostTable& table = TableOf();
            std::vector<std::wstring> columns = {L"Name", L"IntOID"};
            for (const HostColumn& c : table.columns)
                columns.push_back(c.name);
            host::EqualityFilter f = host::EqualityFilter::Parse(host::FromBstr(filter), columns);
            for (const HostColumn& c : table.columns) {
                GUID guid;
                if (c.isKey && f.column == c.name && f.isText && host::ParseGuidText(f.text, guid))
                    f.text = host::KeyText(guid);
            }
            Hand(Rows(f.Condition()), objects);
        });
    }
    STDMETHOD(Reload)(_IPersistentObject* obj) override
    {
        return host::ComCall(Where(L"Reload").c_str(), IID__IObjectContainer, [&] {
            _IPersistentObjectPtr object(obj);
            if (object == 0)
                host::Fail(E_POINTER, L"No object to reload");
            object->Reload();
        });
    }

private:
    // Allocates nothing: it is built before ComCall's guard. The object's class names its table.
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
    static std::vector<host::FieldValues> Rows(const std::wstring& condition)
    {
        host::HostDatabase db(kMenuDataSource);
        HostTables::Ensure(db, TableOf());
        return HostTables::Select(db, TableOf(), condition);
    }
    static void Hand(const std::vector<host::FieldValues>& rows, _IObjectCollection** objects)
    {
        host::CheckOut(objects);
        *objects = nullptr;
        std::vector<CComPtr<IUnknown>> made;
        for (const host::FieldValues& row : rows)
            made.push_back(Object::FromRow(row));
        host::PutInterface(objects, MakeCollection(made).GetInterfacePtr());
    }
};
