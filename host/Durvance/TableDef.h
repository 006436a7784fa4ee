// A table's definition as the table store keeps it: name (the persistent object's name),
// class GUID and fields in order. A field added under a name the definition already has
// replaces that field in its place. Saving the definition stores it in the catalogue under
// its class GUID.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>
#include "SchemaCatalog.h"
#include <vector>

class ATL_NO_VTABLE TableDef
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<TableDef, &CLSID_TableDef>,
      public ISupportErrorInfoImpl<&IID__IPersistentObject, &IID__ITableDef>,
      public IDispatchImpl<_ITableDef, &IID__ITableDef, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_TableDef)

    BEGIN_COM_MAP(TableDef)
        COM_INTERFACE_ENTRY(_ITableDef)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // A definition object holding `table`, with the caller's reference.
    static CComPtr<_ITableDef> Create(const host::TableSchema& table);
    // What a definition object holds, read through its interface (any implementation).
    static host::TableSchema Read(_ITableDef* def);

    // _IPersistentObject
    STDMETHOD(Reserved1)(long* result) override;
    STDMETHOD(Reserved2)(long* result) override;
    STDMETHOD(Save)(long* result) override;
    STDMETHOD(GetClassID)(VARIANT* clsid) override;
    STDMETHOD(Delete)(long force, long* result) override;
    STDMETHOD(Reload)() override;
    STDMETHOD(GetName)(BSTR* name) override;
    STDMETHOD(SetName)(BSTR name) override;
    STDMETHOD(GetIntOID)(long* intOID) override;
    STDMETHOD(SetIntOID)(long intOID) override;
    // _ITableDef
    STDMETHOD(GetField)(long index, _IFieldDef** field) override;
    STDMETHOD(AddField)(_IFieldDef* field) override;
    STDMETHOD(RemoveField)(_IFieldDef* field) override;
    STDMETHOD(Reserved14)() override;
    STDMETHOD(Reserved15)() override;
    STDMETHOD(Reserved16)() override;
    STDMETHOD(Reserved17)() override;
    STDMETHOD(GetTypeName)(long typeCode, BSTR* sqlType) override;
    STDMETHOD(GetFieldCount)(long* count) override;
    STDMETHOD(Reserved20)() override;
    STDMETHOD(GetClassGUID)(GUID* classGuid) override;
    STDMETHOD(SetClassGUID)(GUID classGuid) override;

private:
    std::wstring m_name;
    GUID m_classGuid = GUID_NULL;
    long m_intOID = 0;
    std::vector<CComPtr<_IFieldDef>> m_fields;
};
