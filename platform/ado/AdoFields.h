// Fields: the columns of an open recordset, by ordinal (from 0) or by name (letter case
// ignored). One Field object per column, made when the collection is.
#pragma once
#include "AdoIids.h"
#include "ResultSet.h"
#include <atlcom.h>
#include <memory>
#include <vector>

// Keeps the Field objects of one result set and shares the set itself, which answers the name
// lookups and the closed state. Create fills both members and they stay as they are, so an ordinal
// means the same column for the life of the collection. The fields share the rows but hold no
// pointer back to the collection, so no reference cycle arises.
class ATL_NO_VTABLE AdoFields
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<Fields, &IID_Fields, &LIBID_AdoSqliteLib>,
      public ISupportErrorInfoImpl<&IID_Fields, &IID_Fields20, &IID_Fields15, &IID__Collection,
                                   &IID_Fields_v6, &IID_Fields20_v6, &IID_Fields15_v6> {
public:
    // The _v6 ids get the same Fields pointer, which is right only while both sets of interfaces
    // have the same method order.
    BEGIN_COM_MAP(AdoFields)
        COM_INTERFACE_ENTRY(Fields)
        COM_INTERFACE_ENTRY(Fields20)
        COM_INTERFACE_ENTRY(Fields15)
        COM_INTERFACE_ENTRY(_Collection)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY_IID(IID_Fields_v6, Fields)
        COM_INTERFACE_ENTRY_IID(IID_Fields20_v6, Fields)
        COM_INTERFACE_ENTRY_IID(IID_Fields15_v6, Fields)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static HRESULT Create(std::shared_ptr<adosqlite::ResultSet> rows, Fields** out);

    // _Collection
    STDMETHOD(get_Count)(long* c) override;
    STDMETHOD(_NewEnum)(IUnknown** ppvObject) override;
    STDMETHOD(Refresh)() override;
    // Fields15
    STDMETHOD(get_Item)(VARIANT Index, Field** ppvObject) override;
    // Fields20
    STDMETHOD(_Append)(BSTR Name, long Type, long DefinedSize, long Attrib) override;
    STDMETHOD(Delete)(VARIANT Index) override;
    // Fields
    STDMETHOD(Append)(BSTR Name, long Type, long DefinedSize, long Attrib, VARIANT FieldValue) override;
    STDMETHOD(Update)() override;
    STDMETHOD(Resync)(long ResyncValues) override;
    STDMETHOD(CancelUpdate)() override;

private:
    std::shared_ptr<adosqlite::ResultSet> m_rows;
    // The item at index c is the field of column c. Each CComPtr is the collection's own
    // reference, apart from those given to callers.
    std::vector<CComPtr<Field>> m_items;
};
