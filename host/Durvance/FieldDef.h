// One field of a table definition: name, SQL type text and size, as the caller gives them.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>
#include "SchemaCatalog.h"

class ATL_NO_VTABLE FieldDef
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<FieldDef, &CLSID_FieldDef>,
      public ISupportErrorInfoImpl<&IID__IFieldDef>,
      public IDispatchImpl<_IFieldDef, &IID__IFieldDef, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_FieldDef)

    BEGIN_COM_MAP(FieldDef)
        COM_INTERFACE_ENTRY(_IFieldDef)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // A new field object holding `field`, with the caller's reference.
    static CComPtr<_IFieldDef> Create(const host::FieldSchema& field);

    STDMETHOD(GetName)(BSTR* name) override;
    STDMETHOD(SetName)(BSTR name) override;
    STDMETHOD(GetType)(BSTR* sqlType) override;
    STDMETHOD(SetType)(BSTR sqlType) override;
    STDMETHOD(Reserved5)() override;
    STDMETHOD(Reserved6)() override;
    STDMETHOD(GetSize)(long* fieldSize) override;
    STDMETHOD(SetSize)(long fieldSize) override;

private:
    host::FieldSchema m_field;
};
