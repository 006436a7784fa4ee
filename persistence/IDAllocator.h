// Hands out the IntOID of every object the manager inserts: from the host's id service when
// it accepts the database, else the next auto number of the table UsedIDs. Keeps its own
// connection to the class's data source.
#pragma once
#include "HostInterfaces.h"

class IDAllocator {
public:
    IDAllocator();
    ~IDAllocator();

    void SetDataSource(_bstr_t name) { m_dataSource = name; }
    // A new id; 0 when none could be allocated.
    long GetNewID();
    // Removed ids are not recorded.
    long ReleaseID(long id);
    long Connect();
    long OpenRecordset(_RecordsetPtr& recordset, _bstr_t sql);
    long CreateTables();
    long ReplaceFirst(CString& text, CString find, CString replacement);

    _IIdServicePtr m_idService;

private:
    IDAllocator(const IDAllocator&) = delete;
    IDAllocator& operator=(const IDAllocator&) = delete;

    void TryCreateIdService();
    bool LastProviderError(long* number);

    _bstr_t m_dataSource;
    long m_connected;
    _ConnectionPtr m_connection;
};
