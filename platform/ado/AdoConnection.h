// Connection: one provider connection, chosen by the connection string when it opens
// (MakeProviderConnection), with its transactions (see ProviderConnection.h). The Errors list
// belongs to the object, so a collection fetched earlier shows the failures of later Opens.
#pragma once
#include "AdoIids.h"
#include "AdoResources.h"
#include "CoreConnectionAccess.h"
#include <atlcom.h>
#include <memory>

// Gives ADO callers a connection object over a provider connection that it borrows from a pool or
// opens itself. Open fills m_core, the transaction calls and Execute pass through it, and Close or
// the last release returns it to the pool under its connection string. While m_core is null or
// closed, those calls fail with an object error. Provider failures go through ProviderResult and
// the shared error list, which get_Errors exposes.
class ATL_NO_VTABLE AdoConnection
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<AdoConnection, &CLSID_AdoConnection>,
      public IDispatchImpl<_Connection, &IID__Connection, &LIBID_AdoSqliteLib>,
      public ISupportErrorInfoImpl<&IID__Connection, &IID_Connection15, &IID__ADO, &IID__Connection_v6,
                                   &IID_Connection15_v6>,
      public ICoreConnectionAccess {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_ADOCONNECTION)
    DECLARE_NOT_AGGREGATABLE(AdoConnection)

    BEGIN_COM_MAP(AdoConnection)
        COM_INTERFACE_ENTRY(_Connection)
        COM_INTERFACE_ENTRY(Connection15)
        COM_INTERFACE_ENTRY(_ADO)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY_IID(IID__Connection_v6, _Connection)
        COM_INTERFACE_ENTRY_IID(IID_Connection15_v6, _Connection)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY_IID(IID_ICoreConnectionAccess, ICoreConnectionAccess)
    END_COM_MAP()

    HRESULT FinalConstruct();
    // ATL calls this once the last reference is gone.
    void FinalRelease();

    // ICoreConnectionAccess
    std::shared_ptr<adosqlite::ProviderConnection> STDMETHODCALLTYPE Core() override { return m_core; }

    // _ADO
    STDMETHOD(get_Properties)(IDispatch** ppvObject) override;
    // Connection15
    STDMETHOD(get_ConnectionString)(BSTR* pbstr) override;
    // Refused while open, because GiveBack files the connection under this string.
    STDMETHOD(put_ConnectionString)(BSTR bstr) override;
    STDMETHOD(get_CommandTimeout)(long* plTimeout) override;
    STDMETHOD(put_CommandTimeout)(long lTimeout) override;
    STDMETHOD(get_ConnectionTimeout)(long* plTimeout) override;
    STDMETHOD(put_ConnectionTimeout)(long lTimeout) override;
    STDMETHOD(get_Version)(BSTR* pbstr) override;
    STDMETHOD(Close)() override;
    // Bit 0x80 of Options suppresses the recordset, so 0x81 returns none. The value -1 has all
    // bits set and is therefore excepted.
    STDMETHOD(Execute)(BSTR CommandText, VARIANT* RecordsAffected, long Options, _Recordset** ppiRset) override;
    STDMETHOD(BeginTrans)(long* TransactionLevel) override;
    STDMETHOD(CommitTrans)() override;
    STDMETHOD(RollbackTrans)() override;
    // m_core and the string are set only after success, so a failed Open leaves the object closed
    // with its old string. UserID, Password and Options are ignored.
    STDMETHOD(Open)(BSTR ConnectionString, BSTR UserID, BSTR Password, long Options) override;
    STDMETHOD(get_Errors)(Errors** ppvObject) override;
    STDMETHOD(get_DefaultDatabase)(BSTR* pbstr) override;
    STDMETHOD(put_DefaultDatabase)(BSTR bstr) override;
    STDMETHOD(get_IsolationLevel)(long* Level) override;
    STDMETHOD(put_IsolationLevel)(long Level) override;
    STDMETHOD(get_Attributes)(long* plAttr) override;
    STDMETHOD(put_Attributes)(long lAttr) override;
    STDMETHOD(get_CursorLocation)(long* plCursorLoc) override;
    STDMETHOD(put_CursorLocation)(long lCursorLoc) override;
    STDMETHOD(get_Mode)(long* plMode) override;
    STDMETHOD(put_Mode)(long lMode) override;
    STDMETHOD(get_Provider)(BSTR* pbstr) override;
    STDMETHOD(put_Provider)(BSTR Provider) override;
    STDMETHOD(get_State)(long* plObjState) override;
    STDMETHOD(OpenSchema)(long Schema, VARIANT Restrictions, VARIANT SchemaID, _Recordset** pprset) override;
    // _Connection
    STDMETHOD(Cancel)() override;

private:
    // Both tests count: a core that is present but closed also makes the object closed.
    bool IsOpen() const { return m_core && m_core->IsOpen(); }
    // Empties m_core before calling the pool, so the object is closed even if the pool fails.
    void GiveBack() noexcept;
    // The connection's result for a failed provider call: its Errors entry, or an object code.
    HRESULT ProviderResult(HRESULT hr) const;

    // Made in FinalConstruct and handed to the pool or the new provider connection at each Open.
    std::shared_ptr<adosqlite::ErrorList> m_errors;
    std::shared_ptr<adosqlite::ProviderConnection> m_core;   // null while closed
    CComBSTR m_connectionString;
};

