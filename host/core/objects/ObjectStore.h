// What every store of the host's tables does the same way as an _IObjectContainer: Add and
// Remove take only objects of the store's own class, Query is refused (Select takes filters),
// Reload reloads the object, results are handed out as collections of the persistence
// component. Store (the derived template) gives Call(where, body), its ComCall for
// _IObjectContainer, and the rest: GetCount, GetItem, GetAll and Select.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include "ComOut.h"
#include "GuidText.h"
#include "ObjectCollections.h"
#include <vector>

namespace host {

template <class Store, class Object, const CLSID* objectClsid>
class ATL_NO_VTABLE ObjectStore : public IDispatchImpl<_IObjectContainer, &IID__IObjectContainer, &LIBID_DURVANCELib, 1, 0> {
public:
    STDMETHOD(Add)(_IPersistentObject* obj, long* result) override
    {
        return Store::Call(Where(L"Add").c_str(), [&] {
            CheckOut(result);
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
        return Store::Call(Where(L"Query").c_str(), [&] {
            CheckOut(objects);
            *objects = nullptr;
            Fail(E_NOTIMPL, L"The store answers Select with a filter, not free queries");
        });
    }
    STDMETHOD(Remove)(_IPersistentObject* obj, long force, long* result) override
    {
        return Store::Call(Where(L"Remove").c_str(), [&] {
            CheckOut(result);
            *result = 1; // not removed
            _IPersistentObjectPtr object(obj);
            if (object != 0 && IsOwnClass(object) && object->GetIntOID() != 0) {
                object->Delete(force);
                *result = 0;
            }
        });
    }
    STDMETHOD(Reload)(_IPersistentObject* obj) override
    {
        return Store::Call(Where(L"Reload").c_str(), [&] {
            _IPersistentObjectPtr object(obj);
            if (object == 0)
                Fail(E_POINTER, L"No object to reload");
            object->Reload();
        });
    }

protected:
    // Allocates nothing: it is built before ComCall's guard. The object's class names its table.
    static MethodName Where(const wchar_t* method)
    {
        return MethodName(Object::kClassName, L"Store::", method);
    }
    static bool IsOwnClass(_IPersistentObjectPtr& object)
    {
        _variant_t classId = object->GetClassID();
        GUID clsid;
        return classId.vt == VT_BSTR &&
               ParseGuidText(std::wstring(classId.bstrVal, SysStringLen(classId.bstrVal)), clsid) &&
               InlineIsEqualGUID(clsid, *objectClsid);
    }
    static void Hand(const std::vector<CComPtr<IUnknown>>& made, _IObjectCollection** objects)
    {
        CheckOut(objects);
        *objects = nullptr;
        PutInterface(objects, MakeCollection(made).GetInterfacePtr());
    }
};

} // namespace host
