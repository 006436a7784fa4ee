// The id service's methods: its creation refused unless the shop enables it, the connection
// check against the registered databases, and numbering and statements on the accepted one.
#include "IdService.h"
#include "ComOut.h"
#include "DataConnections.h"
#include "HostSettings.h"
#include "PersistenceTables.h"
#include <cwchar>

using namespace host;

HRESULT IdService::FinalConstruct()
{
    try {
        return IdServiceEnabled() ? S_OK : CLASS_E_CLASSNOTAVAILABLE;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HostDatabase& IdService::Database()
{
    if (!m_database)
        Fail(E_UNEXPECTED, L"The id service has accepted no connection yet");
    return *m_database;
}

STDMETHODIMP IdService::AcceptsConnection(BSTR connectionString, VARIANT_BOOL* accepts)
{
    return ComCall(L"IdService::AcceptsConnection", IID__IIdService, [&] {
        CheckOut(accepts);
        *accepts = VARIANT_FALSE;
        if (!IdServiceAccepts())
            return;
        const std::wstring given = FromBstr(connectionString);
        const std::wstring file = FileOfConnectionString(given);
        // Only the shop's own databases: the string must lead to a registered connection.
        for (const DataConnection& c : DataConnections::All()) {
            bool same = false;
            try {
                same = c.OnServer() ? _wcsicmp(c.ConnectionString().c_str(), given.c_str()) == 0
                                    : !file.empty() && _wcsicmp(c.File().c_str(), file.c_str()) == 0;
            } catch (const _com_error&) {
                continue; // a hand-edited entry that names no usable folder
            }
            if (!same)
                continue;
            m_database.reset(new HostDatabase(OpenConnection(c.ConnectionString()), c.GetDialect()));
            *accepts = VARIANT_TRUE;
            return;
        }
    });
}

STDMETHODIMP IdService::NewID(long* newID)
{
    return ComCall(L"IdService::NewID", IID__IIdService, [&] {
        CheckOut(newID);
        *newID = NextUsedId(Database());
    });
}

STDMETHODIMP IdService::Reserved3()
{
    return ComCall(L"IdService::Reserved3", IID__IIdService, [] { NotImplemented(); });
}

STDMETHODIMP IdService::Execute(BSTR statement)
{
    return ComCall(L"IdService::Execute", IID__IIdService, [&] {
        std::wstring text = FromBstr(statement);
        if (text.empty())
            Fail(E_INVALIDARG, L"No statement to run");
        Database().Execute(text);
    });
}
