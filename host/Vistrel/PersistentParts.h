// _IPersistentObject and _IPersistentState of the host's menus and commands, over their
// HostRecord. T is the COM class: it derives from this part and from HostRecord, and
// implements GetName and SetName itself (they answer _IComponent as well).
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <Durvance_ptr.h>
#include "ComOut.h"
#include "GuidText.h"
#include "HostRecord.h"
#include "PersistenceTables.h"

// Serves both persistence interfaces by passing each call to the HostRecord of the same object.
// The bodies run inside ComCall under a name built by Where, and results are written after the
// record's work, so a call that throws reports no result. ReadFields and WriteFields exchange the
// whole record with a field bag, while GetObjectID also needs the menu database and a record that
// is already stored. The derived class must supply kClassName and have HostRecord as a base.
template <class T, const CLSID* pclsid>
class ATL_NO_VTABLE PersistentParts
    : public IDispatchImpl<_IPersistentObject, &IID__IPersistentObject, &LIBID_DURVANCELib, 1, 0>,
      public IDispatchImpl<_IPersistentState, &IID__IPersistentState, &LIBID_DURVANCELib, 1, 0> {
public:
    // _IPersistentObject
    STDMETHOD(Reserved1)(long* result) override { return Zero(L"Reserved1", result); }
    // Reserved slots of this interface succeed with 0, unlike the two that MenuCommand has to fill
    // for _IDialogCommand.
    STDMETHOD(Reserved2)(long* result) override { return Zero(L"Reserved2", result); }
    STDMETHOD(Save)(long* result) override
    {
        return host::ComCall(Where(L"Save").c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(result);
            // The result is set after Save returns, so 0 is written just for a save that went
            // through.
            Record().Save();
            *result = 0;
        });
    }
    // Both interfaces: the class id as braced text.
    STDMETHOD(GetClassID)(VARIANT* clsid) override
    {
        return host::ComCall(Where(L"GetClassID").c_str(), IID__IPersistentObject, [&] {
            // COM treats an out VARIANT as uninitialised on entry, so it is checked for null and
            // then assigned over, not cleared.
            host::CheckOut(clsid);
            *clsid = host::BracedVariant(*pclsid);
        });
    }
    STDMETHOD(Delete)(long, long* result) override
    {
        // The first argument is unnamed and has no effect on the deletion.
        return host::ComCall(Where(L"Delete").c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(result);
            Record().Delete();
            *result = 0;
        });
    }
    STDMETHOD(Reload)() override
    {
        return host::ComCall(Where(L"Reload").c_str(), IID__IPersistentObject, [&] { Record().Reload(); });
    }
    STDMETHOD(GetIntOID)(long* intOID) override
    {
        // PopUpMenu::Add reads 0 from here as a child without a row and saves it first.
        return host::ComCall(Where(L"GetIntOID").c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(intOID);
            *intOID = Record().IntOID();
        });
    }
    STDMETHOD(SetIntOID)(long intOID) override
    {
        return host::ComCall(Where(L"SetIntOID").c_str(), IID__IPersistentObject, [&] { Record().SetIntOID(intOID); });
    }

    // _IPersistentState: the same record, read from and written to a field bag.
    STDMETHOD(ReadFields)(_IFieldBag* bag, long* result) override
    {
        return host::ComCall(Where(L"ReadFields").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(result);
            // The smart pointer turns failed bag calls into exceptions for ComCall, and a null bag
            // raises E_POINTER at the first use.
            _IFieldBagPtr b(bag);
            host::FieldValues row;
            // The five common columns are not part of the table's own list, so they are named
            // here.
            for (const wchar_t* column : {L"Name", L"IntOID", L"OID", L"PRefCount", L"SourceID"})
                row.Set(column, b->GetField(column));
            for (const HostColumn& c : Record().Table().columns)
                row.Set(c.name, b->GetField(c.name));
            // The row is collected in full before it is loaded: if the bag fails on the third
            // column, the record still holds its earlier values.
            Record().Load(row);
            *result = 0;
        });
    }
    STDMETHOD(WriteFields)(_IFieldBag* bag, long* result) override
    {
        return host::ComCall(Where(L"WriteFields").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(result);
            _IFieldBagPtr b(bag);
            host::FieldValues row = Record().Fields();
            // Fields reach the bag one by one, so if the third SetField fails the first two stay
            // in the bag.
            for (size_t i = 0; i < row.Count(); ++i)
                b->SetField(row.NameAt(i).c_str(), row.ValueAt(i));
            *result = 0;
        });
    }
    STDMETHOD(AddPersistentRef)() override
    {
        return host::ComCall(Where(L"AddPersistentRef").c_str(), IID__IPersistentState, [&] { Record().AddPersistentRef(); });
    }
    STDMETHOD(ReleasePersistentRef)() override
    {
        return host::ComCall(Where(L"ReleasePersistentRef").c_str(), IID__IPersistentState,
                             [&] { Record().ReleasePersistentRef(); });
    }
    // Menus and commands are kept by their own stores, whatever store a caller names.
    STDMETHOD(SetStore)(_IPersistentFactory*) override
    {
        return host::ComCall(Where(L"SetStore").c_str(), IID__IPersistentState, [] {});
    }
    STDMETHOD(IsUnchanged)(long* unchanged) override
    {
        // The answer is the reverse of IsModified: a modified record gives 0, an unmodified one 1.
        return host::ComCall(Where(L"IsUnchanged").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(unchanged);
            *unchanged = Record().IsModified() ? 0 : 1;
        });
    }
    STDMETHOD(IsUnreferenced)(long* unreferenced) override
    {
        return host::ComCall(Where(L"IsUnreferenced").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(unreferenced);
            *unreferenced = Record().PRefCount() == 0 ? 1 : 0;
        });
    }
    STDMETHOD(GetTypeName)(BSTR* typeName) override
    {
        // The type name is the table's name; kClassName serves just the method names passed to
        // ComCall.
        return host::ComCall(Where(L"GetTypeName").c_str(), IID__IPersistentState,
                             [&] { host::PutBstr(typeName, Record().Table().name); });
    }
    // The source GUID of the record's class (its OrgSource row) and its OID, 20 bytes.
    STDMETHOD(GetObjectID)(VARIANT* objectID) override
    {
        return host::ComCall(Where(L"GetObjectID").c_str(), IID__IPersistentState, [&] {
            host::CheckOut(objectID);
            // Emptied first, so that the caller holds a valid VARIANT even when the check below
            // fails.
            VariantInit(objectID);
            if (!Record().IsStored())
                host::Fail(E_UNEXPECTED, L"The object has not been saved and has no object id yet");
            // Made after the stored check, so an unsaved object fails without using the database.
            host::HostDatabase db(kMenuDataSource);
            host::PutObjectId(db, Record().SourceID(), Record().OID(), objectID);
        });
    }

private:
    // PersistentParts and HostRecord are unrelated bases, so the cast goes down to T and from
    // there converts up to HostRecord.
    HostRecord& Record() { return *static_cast<T*>(this); }
    // "<Class>::<Method>", built without allocating before ComCall's guard; the temporary lives
    // until the ComCall around it has returned.
    static host::MethodName Where(const wchar_t* method) { return host::MethodName(T::kClassName, L"::", method); }
    // Reports errors under _IPersistentObject, so it suits the reserved slots of that interface
    // alone.
    HRESULT Zero(const wchar_t* method, long* result)
    {
        return host::ComCall(Where(method).c_str(), IID__IPersistentObject, [&] {
            host::CheckOut(result);
            *result = 0;
        });
    }
};
