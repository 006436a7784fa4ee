// The registry's COM methods: opening and registering data connections and translating
// types and queries for a database's dialect; the connection list itself is in host/core.
#include "DatabaseRegistry.h"
#include "ComOut.h"
#include "DataConnections.h"
#include "DataLocation.h"
#include "HostDatabase.h"
#include "HostSettings.h"

using namespace host;

// Looks the data source up by name, opens it and returns the connection as a plain IUnknown, so
// the caller has to query for the interface it needs.
STDMETHODIMP DatabaseRegistry::GetConnection(BSTR dataSource, IUnknown** connection)
{
    return ComCall(L"DatabaseRegistry::GetConnection", IID__IDatabaseRegistry, [&] {
        // The out pointer is checked, then cleared before the lookup and the open, so a failure in
        // either leaves the caller with null instead of a stale value.
        CheckOut(connection);
        *connection = nullptr;
        DataConnection c = DataConnections::Find(FromBstr(dataSource));
        // Folders are made only for a connection that is not on a server, and before the open,
        // which may need the folder to exist.
        if (!c.OnServer())
            CreateFolders(DatabaseFolder(c.location, DataFolder()));
        _ConnectionPtr opened = OpenConnection(c.ConnectionString());
        PutInterface(connection, opened.GetUnknown());
    });
}

STDMETHODIMP DatabaseRegistry::Reserved2()
{
    // COM clients call by vtable position, so removing this method from the interface would shift
    // any declared after it.
    return ComCall(L"DatabaseRegistry::Reserved2", IID__IDatabaseRegistry, [] { NotImplemented(); });
}

STDMETHODIMP DatabaseRegistry::RegisterDatabase(BSTR name, BSTR location, BSTR option1, BSTR option2,
                                                BSTR databaseType)
{
    return ComCall(L"DatabaseRegistry::RegisterDatabase", IID__IDatabaseRegistry, [&] {
        DataConnection c;
        c.name = FromBstr(name);
        c.location = FromBstr(location);
        c.option1 = FromBstr(option1);
        c.option2 = FromBstr(option2);
        c.type = FromBstr(databaseType);
        DataConnections::Register(c);
        // Runs only once Register has returned without throwing. Name "Sales", location "D1" and
        // type "T" give: registered Sales at "D1" as T. The two options are not written.
        Journal::Note(L"registered " + c.name + L" at \"" + c.location + L"\" as " + c.type);
    });
}

STDMETHODIMP DatabaseRegistry::TranslateType(BSTR databaseKey, BSTR sqlType, BSTR* translated)
{
    return ComCall(L"DatabaseRegistry::TranslateType", IID__IDatabaseRegistry, [&] {
        CheckOut(translated);
        *translated = nullptr;
        // The host:: prefix is required, because the unqualified name would find this member
        // function and hide the namespace one.
        PutBstr(translated, host::TranslateType(DialectOfKey(FromBstr(databaseKey)), FromBstr(sqlType)));
    });
}

STDMETHODIMP DatabaseRegistry::GetDatabaseKey(BSTR dataSource, BSTR* databaseKey)
{
    return ComCall(L"DatabaseRegistry::GetDatabaseKey", IID__IDatabaseRegistry, [&] {
        CheckOut(databaseKey);
        *databaseKey = nullptr;
        // The key is derived from the connection's dialect, not its name, so data sources sharing
        // a dialect share a key. TranslateType and TranslateQuery turn such a key back into a
        // dialect.
        PutBstr(databaseKey, DatabaseKey(DataConnections::Find(FromBstr(dataSource)).GetDialect()));
    });
}

STDMETHODIMP DatabaseRegistry::TranslateQuery(BSTR databaseKey, BSTR queryText, BSTR* translated)
{
    return ComCall(L"DatabaseRegistry::TranslateQuery", IID__IDatabaseRegistry, [&] {
        CheckOut(translated);
        *translated = nullptr;
        // Needs only the key and the text; no data source is looked up or opened here.
        PutBstr(translated, host::TranslateQuery(DialectOfKey(FromBstr(databaseKey)), FromBstr(queryText)));
    });
}
