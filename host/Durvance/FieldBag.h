// The named column values of one row: filled by the persistence framework and the objects it
// stores, read from an ADO row, and written as the INSERT or UPDATE statement of the row.
// Column names match without regard to letter case; a value that is SQL NULL reads as
// VT_NULL, a column the bag does not hold as VT_EMPTY.
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Durvance.h>
#include <DurvanceRegistrar.h>
#include "FieldValues.h"
#include <AdoInterfaces_ptr.h>
#include <vector>

class ATL_NO_VTABLE FieldBag
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<FieldBag, &CLSID_FieldBag>,
      public ISupportErrorInfoImpl<&IID__IFieldBag, &IID__IFieldBagSql>,
      public IDispatchImpl<_IFieldBagSql, &IID__IFieldBagSql, &LIBID_DURVANCELib, 1, 0> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_FieldBag)

    BEGIN_COM_MAP(FieldBag)
        COM_INTERFACE_ENTRY(_IFieldBagSql)
        COM_INTERFACE_ENTRY(_IFieldBag)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // _IFieldBag
    STDMETHOD(SetField)(BSTR column, VARIANT value) override;
    STDMETHOD(GetField)(BSTR column, VARIANT* value) override;
    STDMETHOD(Reserved3)() override;
    STDMETHOD(Reserved4)() override;
    STDMETHOD(Reserved5)() override;
    // _IFieldBagSql
    STDMETHOD(FillFromFields)(IUnknown* recordset) override;
    STDMETHOD(BuildStatement)(long statementKind, BSTR databaseKey, BSTR* statement) override;

private:
    // Reads the row of a recordset whose columns are already in the bag, in their order.
    void RefillValues();

    host::FieldValues m_fields;
    // The Fields of the last row filled in, and their Field objects by ordinal: held, so that
    // the same object is the same collection of columns. The next row of the same recordset
    // then reads only values. Dropped when the bag's names change.
    FieldsPtr m_filledFrom;
    std::vector<FieldPtr> m_filledColumns;
    // The place in m_fields of each column's value (two columns of one name share a place).
    std::vector<size_t> m_filledPlaces;
    // Room for the next row's values, kept from row to row; all VT_EMPTY between fills.
    std::vector<VARIANT> m_nextValues;
};
