// The _IObjectContainer of a store of the host's menu tree: the rows of one table as
// objects of one class. Select takes one equality filter on one of the table's columns
// (EqualityFilter.h), never free SQL; a GUID column compares by key, so a filter may name
// the GUID as braced text or as a key in any letter case. A filter that matches nothing
// gives an empty collection. What every store does alike is in ObjectStore.h.
#pragma once
#include "Collections.h"
#include "EqualityFilter.h"
#include "HostTables.h"
#include "ObjectStore.h"

// Object: the COM class of the rows (PopUpMenu, MenuCommand), with Object::FromRow.
template <class Object, const HostTable& (*TableOf)(), const CLSID* objectClsid>
class ATL_NO_VTABLE HostStore : public host::ObjectStore<HostStore<Object, TableOf, objectClsid>, Object, objectClsid> {
    typedef host::ObjectStore<HostStore<Object, TableOf, objectClsid>, Object, objectClsid> Base;
    friend Base;

public:
    STDMETHOD(GetCount)(long* count) override
    {
        return Call(Base::Where(L"GetCount").c_str(), [&] {
            host::CheckOut(count);
            *count = static_cast<long>(Rows(L"").size());
        });
    }
    STDMETHOD(GetItem)(long intOID, _IPersistentObject** obj) override
    {
        return Call(Base::Where(L"GetItem").c_str(), [&] {
            host::CheckOut(obj);
            *obj = nullptr;
            auto rows = Rows(L"IntOID = " + std::to_wstring(intOID));
            if (!rows.empty())
                host::PutInterface(obj, Object::FromRow(rows.front()));
        });
    }
    STDMETHOD(GetAll)(_IObjectCollection** objects) override
    {
        return Call(Base::Where(L"GetAll").c_str(), [&] { HandRows(Rows(L""), objects); });
    }
    STDMETHOD(Select)(BSTR filter, _IObjectCollection** objects) override
    {
        return Call(Base::Where(L"Select").c_str(), [&] {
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
            HandRows(Rows(f.Condition()), objects);
        });
    }

private:
    template <class Body>
    static HRESULT Call(const wchar_t* where, Body&& body) noexcept
    {
        return host::ComCall(where, IID__IObjectContainer, std::forward<Body>(body));
    }
    static std::vector<host::FieldValues> Rows(const std::wstring& condition)
    {
        host::HostDatabase db(kMenuDataSource);
        HostTables::Ensure(db, TableOf());
        return HostTables::Select(db, TableOf(), condition);
    }
    static void HandRows(const std::vector<host::FieldValues>& rows, _IObjectCollection** objects)
    {
        host::CheckOut(objects);
        *objects = nullptr;
        std::vector<CComPtr<IUnknown>> made;
        for (const host::FieldValues& row : rows)
            made.push_back(Object::FromRow(row));
        Base::Hand(made, objects);
    }
};
