// The COM side every stored business object of the shop shares: _IPersistentObject (through
// the class's top interface, which may extend it) and _IPersistentState over its ShopRecord,
// and a per-process cache by IntOID, so that one row is one object while somebody holds it:
// a line that a receipt hands back is the line the caller made and changed.
//
// T is the COM class: it derives from this part, names its class (kClassName) and its COM
// map, and may override AfterSave and BeforeDelete. Top is the class's first interface; when
// it does not extend _IPersistentObject, Top is _IPersistentObject itself.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <Durvance_ptr.h>
#include "ComOut.h"
#include "GuidText.h"
#include "PersistenceTables.h"
#include "ShopRecord.h"
#include "ShopSwitches.h"
#include <BestEffort.h>
#include <map>
#include <mutex>

namespace shop {

template <class T, class Top, const IID* piid, const GUID* plibid, const CLSID* pclsid>
class ATL_NO_VTABLE ShopObject : public CComObjectRootEx<CComSingleThreadModel>,
                                 public CComCoClass<T, pclsid>,
                                 public IDispatchImpl<Top, piid, plibid, 1, 0>,
                                 public IDispatchImpl<_IPersistentState, &IID__IPersistentState, &LIBID_DURVANCELib, 1, 0>,
                                 public ShopRecord {
public:
    explicit ShopObject(const ShopTable& table) : ShopRecord(table) {}

    // A new object of the class, with the caller's reference.
    static CComPtr<T> Create()
    {
        CComObject<T>* object = nullptr;
        HRESULT hr = CComObject<T>::CreateInstance(&object);
        if (FAILED(hr))
            host::Fail(hr, std::wstring(L"A new ") + T::kClassName + L" cannot be made");
        return CComPtr<T>(object);
    }
    // The object of a row: the one already alive in this process, else a new one loaded from it.
    static CComPtr<IUnknown> FromRow(const host::FieldValues& row)
    {
        long id = 0;
        if (const VARIANT* v = row.Find(L"IntOID")) {
            _variant_t n;
            if (SUCCEEDED(VariantChangeType(&n, const_cast<VARIANT*>(v), 0, VT_I4)))
                id = n.lVal;
        }
        if (T* alive = Alive(id))
            return CComPtr<IUnknown>(alive->GetUnknown());
        CComPtr<T> object = Create();
        object->Load(row);
        object->Remember();
        return CComPtr<IUnknown>(object->GetUnknown());
    }
    // The object of a stored id, or none.
    static CComPtr<IUnknown> FromId(long intOID)
    {
        if (intOID == 0)
            return nullptr;
        if (T* alive = Alive(intOID))
            return CComPtr<IUnknown>(alive->GetUnknown());
        host::HostDatabase db = OpenShop(TableOf());
        auto rows = ShopTables::Select(db, TableOf(), L"IntOID = " + std::to_wstring(intOID));
        return rows.empty() ? nullptr : FromRow(rows.front());
    }
    static const ShopTable& TableOf() { return T::Table(); }
    // The object of this class behind a caller's interface pointer (stored or not), or none.
    static CComPtr<T> Own(IUnknown* object)
    {
        CComPtr<IUnknown> identity;
        if (object)
            object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        if (!identity)
            return nullptr;
        Cache& c = TheCache();
        std::lock_guard<std::mutex> hold(c.lock);
        auto it = c.live.find(identity.p);
        return it == c.live.end() ? nullptr : CComPtr<T>(it->second);
    }

    HRESULT FinalConstruct()
    {
        try {
            Cache& c = TheCache();
            std::lock_guard<std::mutex> hold(c.lock);
            c.live[static_cast<T*>(this)->GetUnknown()] = static_cast<T*>(this);
            return S_OK;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    // Runs inside Release, a COM frame: nothing may leave it.
    void FinalRelease() noexcept
    {
        BestEffort(Dropped::InTeardown, [&] {
            Forget();
            Cache& c = TheCache();
            std::lock_guard<std::mutex> hold(c.lock);
            c.live.erase(static_cast<T*>(this)->GetUnknown());
        });
    }

    // _IPersistentObject
    STDMETHOD(Reserved1)(long* result) override { return Zero(L"Reserved1", result); }
    STDMETHOD(Reserved2)(long* result) override { return Zero(L"Reserved2", result); }
    STDMETHOD(Save)(long* result) override
    {
        return ShopCall(Where(L"Save").c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(result);
            ShopRecord::Save();
            *result = 0;
        });
    }
    STDMETHOD(GetClassID)(VARIANT* clsid) override
    {
        return ShopCall(Where(L"GetClassID").c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(clsid);
            *clsid = host::BracedVariant(*pclsid);
        });
    }
    STDMETHOD(Delete)(long, long* result) override
    {
        return ShopCall(Where(L"Delete").c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(result);
            ShopRecord::Delete();
            *result = 0;
        });
    }
    STDMETHOD(Reload)() override
    {
        return ShopCall(Where(L"Reload").c_str(), IID__IPersistentObject, [&] { ShopRecord::Reload(); });
    }
    STDMETHOD(GetName)(BSTR* name) override
    {
        return ShopCall(Where(L"GetName").c_str(), IID__IPersistentObject, [&] { host::PutBstr(name, Name()); });
    }
    STDMETHOD(SetName)(BSTR name) override
    {
        return ShopCall(Where(L"SetName").c_str(), IID__IPersistentObject,
                        [&] { ShopRecord::SetName(host::FromBstr(name)); });
    }
    STDMETHOD(GetIntOID)(long* intOID) override
    {
        return ShopCall(Where(L"GetIntOID").c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(intOID);
            *intOID = IntOID();
        });
    }
    STDMETHOD(SetIntOID)(long intOID) override
    {
        return ShopCall(Where(L"SetIntOID").c_str(), IID__IPersistentObject, [&] {
            Forget();
            ShopRecord::SetIntOID(intOID);
            Remember();
        });
    }

    // _IPersistentState: the same record, read from and written to a field bag.
    STDMETHOD(ReadFields)(_IFieldBag* bag, long* result) override
    {
        return ShopCall(Where(L"ReadFields").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(result);
            _IFieldBagPtr b(bag);
            host::FieldValues row;
            for (size_t i = 0; i < Fields().Count(); ++i)
                row.Set(Fields().NameAt(i), b->GetField(Fields().NameAt(i).c_str()));
            Load(row);
            *result = 0;
        });
    }
    STDMETHOD(WriteFields)(_IFieldBag* bag, long* result) override
    {
        return ShopCall(Where(L"WriteFields").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(result);
            _IFieldBagPtr b(bag);
            for (size_t i = 0; i < Fields().Count(); ++i)
                b->SetField(Fields().NameAt(i).c_str(), Fields().ValueAt(i));
            *result = 0;
        });
    }
    STDMETHOD(AddPersistentRef)() override
    {
        return ShopCall(Where(L"AddPersistentRef").c_str(), IID__IPersistentState, [&] { ShopRecord::AddPersistentRef(); });
    }
    STDMETHOD(ReleasePersistentRef)() override
    {
        return ShopCall(Where(L"ReleasePersistentRef").c_str(), IID__IPersistentState,
                        [&] { ShopRecord::ReleasePersistentRef(); });
    }
    // The shop's objects are kept by their own stores, whatever store a caller names.
    STDMETHOD(SetStore)(_IPersistentFactory*) override
    {
        return ShopCall(Where(L"SetStore").c_str(), IID__IPersistentState, [] {});
    }
    STDMETHOD(IsUnchanged)(long* unchanged) override
    {
        return ShopCall(Where(L"IsUnchanged").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(unchanged);
            *unchanged = IsModified() ? 0 : 1;
        });
    }
    STDMETHOD(IsUnreferenced)(long* unreferenced) override
    {
        return ShopCall(Where(L"IsUnreferenced").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(unreferenced);
            *unreferenced = PRefCount() == 0 ? 1 : 0;
        });
    }
    STDMETHOD(GetTypeName)(BSTR* typeName) override
    {
        return ShopCall(Where(L"GetTypeName").c_str(), IID__IPersistentState,
                        [&] { host::PutBstr(typeName, Table().name); });
    }
    // The source GUID of the class (its OrgSource row) and its OID, 20 bytes.
    STDMETHOD(GetObjectID)(VARIANT* objectID) override
    {
        return ShopCall(Where(L"GetObjectID").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(objectID);
            VariantInit(objectID);
            if (!IsStored())
                host::Fail(E_UNEXPECTED, L"The object has not been saved and has no object id yet");
            host::HostDatabase db = OpenShop(Table());
            host::PutObjectId(db, SourceID(), OID(), objectID);
        });
    }

protected:
    // "<Class>::<Method>", built without allocating before the call's guard.
    static host::MethodName Where(const wchar_t* method) { return host::MethodName(T::kClassName, L"::", method); }
    // shop::ShopCall that tells the object about its own failed calls.
    template <class Body>
    HRESULT ShopCall(const wchar_t* where, REFIID iid, Body&& body) noexcept
    {
        const HRESULT hr = shop::ShopCall(where, iid, std::forward<Body>(body));
        if (FAILED(hr))
            OnCallFailed();
        return hr;
    }
    virtual void OnCallFailed() noexcept {}
    virtual void AfterSave(host::HostDatabase&, bool /*inserted*/) {}
    virtual void AfterSaveFailed(bool /*inserted*/) {}
    // Inside the delete's transaction, before the row goes; then once it ended.
    virtual void BeforeDelete(host::HostDatabase&) {}
    virtual void AfterDelete(bool /*done*/) {}

private:
    void OnSaved(host::HostDatabase& db, bool inserted) final
    {
        if (inserted)
            Remember();
        AfterSave(db, inserted);
    }
    void OnSaveFailed(bool inserted) final
    {
        if (inserted)
            Forget();
        AfterSaveFailed(inserted);
    }
    void OnDeleting(host::HostDatabase& db) final { BeforeDelete(db); }
    void OnDeleted(bool done) final { AfterDelete(done); }
    void OnForgetting() final { Forget(); }
    IUnknown* Holder() final { return static_cast<T*>(this)->GetUnknown(); }
    // Put back with its row's id: again the object of that row.
    void OnRestored() final { Remember(); }

    struct Cache {
        std::mutex lock;
        std::map<long, T*> objects;     // stored objects by IntOID
        std::map<IUnknown*, T*> live;    // every object of the class by its identity
    };
    static Cache& TheCache()
    {
        static Cache cache;
        return cache;
    }
    static T* Alive(long id)
    {
        if (id == 0)
            return nullptr;
        Cache& c = TheCache();
        std::lock_guard<std::mutex> hold(c.lock);
        auto it = c.objects.find(id);
        return it == c.objects.end() ? nullptr : it->second;
    }
    void Remember()
    {
        if (IntOID() == 0)
            return;
        Cache& c = TheCache();
        std::lock_guard<std::mutex> hold(c.lock);
        c.objects[IntOID()] = static_cast<T*>(this);
    }
    void Forget()
    {
        Cache& c = TheCache();
        std::lock_guard<std::mutex> hold(c.lock);
        for (auto it = c.objects.begin(); it != c.objects.end(); ++it)
            if (it->second == static_cast<T*>(this)) {
                c.objects.erase(it);
                break;
            }
    }
    HRESULT Zero(const wchar_t* method, long* result)
    {
        return ShopCall(Where(method).c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(result);
            *result = 0;
        });
    }
};

} // namespace shop
