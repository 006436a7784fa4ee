// Recordset: the rows of one query, read in full when it opens (a static, read-only cursor
// whatever cursor and lock types the caller asks for). A recordset whose Open failed stays
// closed and can be opened again.
#pragma once
#include "AdoIids.h"
#include "AdoResources.h"
#include "ResultSet.h"
#include <atlcom.h>
#include <memory>

// Puts ADO's recordset interfaces over one adosqlite::ResultSet. Create or Open supplies the rows;
// a null m_rows marks the closed state, which the other calls have to allow for. Beside it the
// object keeps just its Fields object and a page size: it has no field of its own for the current
// row, the cursor type or a filter. The reference count is not interlocked, so an object belongs
// to one apartment, and under ATL_NO_VTABLE the constructor must not make virtual calls. The _v6
// interface ids are answered with the same _Recordset pointer, so their callers must find the same
// method order behind it.
class ATL_NO_VTABLE AdoRecordset
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<AdoRecordset, &CLSID_AdoRecordset>,
      public IDispatchImpl<_Recordset, &IID__Recordset, &LIBID_AdoSqliteLib>,
      public ISupportErrorInfoImpl<&IID__Recordset, &IID_Recordset21, &IID_Recordset20, &IID_Recordset15,
                                   &IID__ADO, &IID__Recordset_v6, &IID_Recordset21_v6, &IID_Recordset20_v6,
                                   &IID_Recordset15_v6> {
public:
    // The id, 102 in AdoResources.h, has to match the number of the registry script in the DLL's
    // resources, or registration does not find the script.
    DECLARE_REGISTRY_RESOURCEID(IDR_ADORECORDSET)
    DECLARE_NOT_AGGREGATABLE(AdoRecordset)

    BEGIN_COM_MAP(AdoRecordset)
        COM_INTERFACE_ENTRY(_Recordset)
        COM_INTERFACE_ENTRY(Recordset21)
        COM_INTERFACE_ENTRY(Recordset20)
        COM_INTERFACE_ENTRY(Recordset15)
        COM_INTERFACE_ENTRY(_ADO)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY_IID(IID__Recordset_v6, _Recordset)
        COM_INTERFACE_ENTRY_IID(IID_Recordset21_v6, _Recordset)
        COM_INTERFACE_ENTRY_IID(IID_Recordset20_v6, _Recordset)
        COM_INTERFACE_ENTRY_IID(IID_Recordset15_v6, _Recordset)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // A recordset on rows a connection's Execute produced; no rows gives a closed one.
    static HRESULT Create(std::shared_ptr<adosqlite::ResultSet> rows, _Recordset** out);

    // _ADO
    STDMETHOD(get_Properties)(IDispatch** ppvObject) override;
    // Recordset15
    STDMETHOD(get_AbsolutePosition)(long* pl) override;
    STDMETHOD(put_AbsolutePosition)(long Position) override;
    // A script's "Set rs.ActiveConnection = c" arrives here with an object; an assignment without
    // Set goes to put_ActiveConnection, whose VARIANT can carry text as well.
    STDMETHOD(putref_ActiveConnection)(IDispatch* pconn) override;
    STDMETHOD(put_ActiveConnection)(VARIANT vConn) override;
    STDMETHOD(get_ActiveConnection)(VARIANT* pvar) override;
    // True is -1 in a VARIANT_BOOL, not 1: the answer must be VARIANT_TRUE or VARIANT_FALSE, or
    // callers that compare it with True go wrong.
    STDMETHOD(get_BOF)(VARIANT_BOOL* pb) override;
    STDMETHOD(get_Bookmark)(VARIANT* pvBookmark) override;
    STDMETHOD(put_Bookmark)(VARIANT vBookmark) override;
    STDMETHOD(get_CacheSize)(long* pl) override;
    STDMETHOD(put_CacheSize)(long CacheSize) override;
    STDMETHOD(get_CursorType)(long* plCursorType) override;
    STDMETHOD(put_CursorType)(long lCursorType) override;
    STDMETHOD(get_EOF)(VARIANT_BOOL* pb) override;
    STDMETHOD(get_Fields)(Fields** ppvObject) override;
    STDMETHOD(get_LockType)(long* plLockType) override;
    STDMETHOD(put_LockType)(long lLockType) override;
    STDMETHOD(get_MaxRecords)(long* plMaxRecords) override;
    STDMETHOD(put_MaxRecords)(long lMaxRecords) override;
    STDMETHOD(get_RecordCount)(long* pl) override;
    STDMETHOD(putref_Source)(IDispatch* pcmd) override;
    STDMETHOD(put_Source)(BSTR bstrConn) override;
    STDMETHOD(get_Source)(VARIANT* pvSource) override;
    STDMETHOD(AddNew)(VARIANT FieldList, VARIANT Values) override;
    STDMETHOD(CancelUpdate)() override;
    STDMETHOD(Close)() override;
    STDMETHOD(Delete)(long AffectRecords) override;
    // The parameter Fields hides the interface type of that name inside this method, as it does in
    // Update; a body that needs the type must write ::Fields.
    STDMETHOD(GetRows)(long Rows, VARIANT Start, VARIANT Fields, VARIANT* pvar) override;
    // A caller that leaves Start out sends VT_ERROR with DISP_E_PARAMNOTFOUND, which is a
    // different thing from VT_EMPTY.
    STDMETHOD(Move)(long NumRecords, VARIANT Start) override;
    STDMETHOD(MoveNext)() override;
    STDMETHOD(MovePrevious)() override;
    STDMETHOD(MoveFirst)() override;
    STDMETHOD(MoveLast)() override;
    // With bit 2 or 512 in Options, CommandStatement (CommandOptions.h) takes the text for a
    // table's name. -1 has those bits set too, so it must be told apart before they are tested.
    STDMETHOD(Open)(VARIANT Source, VARIANT ActiveConnection, long CursorType, long LockType, long Options) override;
    STDMETHOD(Requery)(long Options) override;
    STDMETHOD(_xResync)(long AffectRecords) override;
    STDMETHOD(Update)(VARIANT Fields, VARIANT Values) override;
    STDMETHOD(get_AbsolutePage)(long* pl) override;
    STDMETHOD(put_AbsolutePage)(long Page) override;
    STDMETHOD(get_EditMode)(long* pl) override;
    STDMETHOD(get_Filter)(VARIANT* Criteria) override;
    STDMETHOD(put_Filter)(VARIANT Criteria) override;
    STDMETHOD(get_PageCount)(long* pl) override;
    STDMETHOD(get_PageSize)(long* pl) override;
    STDMETHOD(put_PageSize)(long PageSize) override;
    STDMETHOD(get_Sort)(BSTR* Criteria) override;
    STDMETHOD(put_Sort)(BSTR Criteria) override;
    STDMETHOD(get_Status)(long* pl) override;
    STDMETHOD(get_State)(long* plObjState) override;
    // The interface declares this slot beside Clone, which adds a lock type. It must be
    // implemented all the same: one pure virtual left over and the class could not be
    // instantiated.
    STDMETHOD(_xClone)(_Recordset** ppvObject) override;
    STDMETHOD(UpdateBatch)(long AffectRecords) override;
    STDMETHOD(CancelBatch)(long AffectRecords) override;
    STDMETHOD(get_CursorLocation)(long* plCursorLoc) override;
    STDMETHOD(put_CursorLocation)(long lCursorLoc) override;
    STDMETHOD(NextRecordset)(VARIANT* RecordsAffected, _Recordset** ppiRs) override;
    STDMETHOD(Supports)(long CursorOptions, VARIANT_BOOL* pb) override;
    STDMETHOD(get_Collect)(VARIANT Index, VARIANT* pvar) override;
    STDMETHOD(put_Collect)(VARIANT Index, VARIANT value) override;
    STDMETHOD(get_MarshalOptions)(long* peMarshal) override;
    STDMETHOD(put_MarshalOptions)(long eMarshal) override;
    STDMETHOD(Find)(BSTR Criteria, long SkipRecords, long SearchDirection, VARIANT Start) override;
    // Recordset20
    STDMETHOD(Cancel)() override;
    STDMETHOD(get_DataSource)(IUnknown** ppunkDataSource) override;
    STDMETHOD(putref_DataSource)(IUnknown* punkDataSource) override;
    STDMETHOD(_xSave)(BSTR FileName, long PersistFormat) override;
    STDMETHOD(get_ActiveCommand)(IDispatch** ppCmd) override;
    STDMETHOD(put_StayInSync)(VARIANT_BOOL bStayInSync) override;
    STDMETHOD(get_StayInSync)(VARIANT_BOOL* pbStayInSync) override;
    // The returned BSTR becomes the caller's, to be released with SysFreeString, so it must be a
    // fresh allocation and not a buffer the object still uses.
    STDMETHOD(GetString)(long StringFormat, long NumRows, BSTR ColumnDelimeter, BSTR RowDelimeter,
                         BSTR NullExpr, BSTR* pRetString) override;
    STDMETHOD(get_DataMember)(BSTR* pbstrDataMember) override;
    STDMETHOD(put_DataMember)(BSTR bstrDataMember) override;
    STDMETHOD(CompareBookmarks)(VARIANT Bookmark1, VARIANT Bookmark2, long* pCompare) override;
    STDMETHOD(Clone)(long LockType, _Recordset** ppvObject) override;
    STDMETHOD(Resync)(long AffectRecords, long ResyncValues) override;
    // Recordset21
    STDMETHOD(Seek)(VARIANT KeyValues, long SeekOption) override;
    STDMETHOD(put_Index)(BSTR Index) override;
    STDMETHOD(get_Index)(BSTR* pbstrIndex) override;
    // _Recordset
    STDMETHOD(Save)(VARIANT Destination, long PersistFormat) override;

private:
    // Shared ownership keeps the rows alive for as long as this object holds them, whatever the
    // connection that produced them does meanwhile.
    std::shared_ptr<adosqlite::ResultSet> m_rows;   // null while closed
    // Holds one reference for the object's lifetime or until it is reset; get_Fields must add
    // another for its caller.
    CComPtr<Fields> m_fields;                       // made on first request
    // Rows to a page: at 10, row 11 opens page 2, and 25 rows make 3 pages, the last one with 5.
    long m_pageSize = 10;
};
