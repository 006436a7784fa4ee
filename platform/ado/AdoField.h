// Field: one column of a recordset; Name and Value follow the recordset's current row.
#pragma once
#include "AdoIids.h"
#include "ResultSet.h"
#include <atlcom.h>
#include <memory>

// Ties a column index to the ResultSet that it shares with its recordset, and offers the pair as
// Field. Create sets both members and nothing changes them later. A Field kept after the recordset
// closes is still a valid COM object, but its name and value reads fail with kObjectClosed. The
// single-thread model means that reference counts are not interlocked, so the object must stay in
// its apartment.
class ATL_NO_VTABLE AdoField
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<Field, &IID_Field, &LIBID_AdoSqliteLib>,
      public ISupportErrorInfoImpl<&IID_Field, &IID_Field20, &IID_Field15, &IID__ADO, &IID_Field_v6,
                                   &IID_Field20_v6, &IID_Field15_v6> {
public:
    // IID_Field15 and the _v6 ids all get the Field pointer itself. That holds only while Field's
    // method order begins with the order those interfaces publish; a method moved or inserted
    // would make such callers reach the wrong vtable slot.
    BEGIN_COM_MAP(AdoField)
        COM_INTERFACE_ENTRY(Field)
        COM_INTERFACE_ENTRY(Field20)
        COM_INTERFACE_ENTRY_IID(IID_Field15, Field)
        COM_INTERFACE_ENTRY(_ADO)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY_IID(IID_Field_v6, Field)
        COM_INTERFACE_ENTRY_IID(IID_Field20_v6, Field)
        COM_INTERFACE_ENTRY_IID(IID_Field15_v6, Field)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static HRESULT Create(std::shared_ptr<adosqlite::ResultSet> rows, size_t column, Field** out);

    // _ADO
    STDMETHOD(get_Properties)(IDispatch** ppvObject) override;
    // Field20
    STDMETHOD(get_ActualSize)(long* pl) override;
    STDMETHOD(get_Attributes)(long* pl) override;
    STDMETHOD(get_DefinedSize)(long* pl) override;
    STDMETHOD(get_Name)(BSTR* pbstr) override;
    STDMETHOD(get_Type)(long* pDataType) override;
    STDMETHOD(get_Value)(VARIANT* pvar) override;
    STDMETHOD(put_Value)(VARIANT Val) override;
    STDMETHOD(get_Precision)(unsigned char* pbPrecision) override;
    STDMETHOD(get_NumericScale)(unsigned char* pbNumericScale) override;
    STDMETHOD(AppendChunk)(VARIANT Data) override;
    STDMETHOD(GetChunk)(long Length, VARIANT* pvar) override;
    STDMETHOD(get_OriginalValue)(VARIANT* pvar) override;
    STDMETHOD(get_UnderlyingValue)(VARIANT* pvar) override;
    STDMETHOD(get_DataFormat)(IUnknown** ppiDF) override;
    STDMETHOD(putref_DataFormat)(IUnknown* piDF) override;
    STDMETHOD(put_Precision)(unsigned char bPrecision) override;
    STDMETHOD(put_NumericScale)(unsigned char bScale) override;
    STDMETHOD(put_Type)(long DataType) override;
    STDMETHOD(put_DefinedSize)(long lSize) override;
    STDMETHOD(put_Attributes)(long lAttributes) override;
    // Field
    STDMETHOD(get_Status)(long* pFStatus) override;

private:
    // Keeps the row data in memory for as long as this object is referenced.
    std::shared_ptr<adosqlite::ResultSet> m_rows;
    // Counts from 0, in the column order of m_rows.
    size_t m_column = 0;
};
