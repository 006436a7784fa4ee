// Opening a data source through the registry or the cache of what it resolved to, running
// statements, and reading rows whole.
#include "HostDatabase.h"
#include "DataSourceCache.h"
#include "HostError.h"
#include "KeptClassObjects.h"
#include <DbRegistry_ptr.h>

namespace host {

// The classic ADO class ids, under which the database engine's objects are registered.
const CLSID CLSID_AdoConnection = {0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
const CLSID CLSID_AdoRecordset = {0x00000535, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

namespace {

const long adCmdText = 1;

} // namespace

_ConnectionPtr OpenConnection(const std::wstring& connectionString)
{
    _ConnectionPtr connection;
    CreateKept(connection, CLSID_AdoConnection);
    if (connection == 0)
        Fail(REGDB_E_CLASSNOTREG, L"The database engine is not installed");
    connection->Open(_bstr_t(connectionString.c_str()), _bstr_t(L""), _bstr_t(L""), -1);
    return connection;
}

HostDatabase::HostDatabase(const std::wstring& dataSource) : m_dataSource(dataSource)
{
    DataSourceCache& cache = DataSourceCache::Instance();
    DataSourceCache::Entry known;
    unsigned long watch = 0;
    if (cache.Find(dataSource, known, watch)) {
        try {
            m_dialect = known.dialect;
            m_connection = OpenConnection(known.connectionString);
            return;
        } catch (const _com_error&) {
            // Its folder may have gone: the registry makes it again, or says what is wrong.
            cache.Forget(dataSource);
        }
    }
    _IDatabaseRegistryPtr registry(CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL);
    if (registry == 0)
        Fail(REGDB_E_CLASSNOTREG, L"The database registry is not installed");
    m_dialect = DialectOfKey(static_cast<const wchar_t*>(registry->GetDatabaseKey(dataSource.c_str())));
    auto unknown = registry->GetConnection(dataSource.c_str());
    m_connection = _ConnectionPtr::QueryFrom(unknown.GetInterfacePtr());
    if (m_connection == 0)
        Fail(E_NOINTERFACE, L"The data source \"" + dataSource + L"\" gives no database connection");
    cache.Put(dataSource, {m_dialect, ConnectionString()}, watch);
}

HostDatabase::HostDatabase(const _ConnectionPtr& connection, Dialect dialect)
    : m_dialect(dialect), m_connection(connection)
{
}

std::wstring HostDatabase::ConnectionString()
{
    _bstr_t text = m_connection->get_ConnectionString();
    return text.length() ? static_cast<const wchar_t*>(text) : L"";
}

long HostDatabase::Execute(const std::wstring& sql)
{
    _variant_t affected(0L);
    _RecordsetPtr rs = m_connection->Execute(_bstr_t(sql.c_str()), &affected, adCmdText);
    rs = 0;
    return affected.vt == VT_I4 ? affected.lVal : 0;
}

namespace {

// The field's value goes into the slot as the field hands it out: a text is not copied again,
// and a number (or a slot the caller took the value from) needs no call to be let go of.
void TakeValue(const FieldPtr& field, VARIANT& slot)
{
    if (V_VT(&slot) != VT_EMPTY && V_VT(&slot) != VT_NULL && V_VT(&slot) != VT_I4 && V_VT(&slot) != VT_R8)
        VariantClear(&slot);
    V_VT(&slot) = VT_EMPTY;
    Field* raw = field.GetInterfacePtr();
    _Intrf_Check(raw->get_Value(&slot), raw);
}

} // namespace

// A field reads the recordset's current row, so the fields (and their names, when asked for)
// are taken once and every row reads only its values.
void HostDatabase::ReadRows(const std::wstring& sql, std::vector<std::wstring>* names,
                            const std::function<void(_variant_t* values)>& row)
{
    _variant_t affected;
    _RecordsetPtr rs = m_connection->Execute(_bstr_t(sql.c_str()), &affected, adCmdText);
    if (rs == 0)
        return;
    FieldsPtr fields = rs->get_Fields();
    const long count = fields->get_Count();
    std::vector<FieldPtr> columns;
    for (long i = 0; i < count; ++i) {
        columns.push_back(fields->get_Item(_variant_t(i)));
        if (names) {
            _bstr_t name = columns.back()->get_Name();
            names->push_back(name.length() ? static_cast<const wchar_t*>(name) : L"");
        }
    }
    std::vector<_variant_t> values(columns.size());
    while (!rs->get_EOF()) {
        for (size_t i = 0; i < columns.size(); ++i)
            TakeValue(columns[i], values[i]);
        row(values.data());
        rs->MoveNext();
    }
    rs->Close();
}

std::vector<FieldValues> HostDatabase::Query(const std::wstring& sql)
{
    std::vector<FieldValues> rows;
    std::vector<std::wstring> names;
    ReadRows(sql, &names, [&](_variant_t* values) {
        FieldValues row;
        row.Reserve(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            row.Set(names[i], std::move(values[i]));
        rows.push_back(std::move(row));
    });
    return rows;
}

void HostDatabase::EachRow(const std::wstring& sql, const std::function<void(const _variant_t* values)>& row)
{
    ReadRows(sql, nullptr, [&](_variant_t* values) { row(values); });
}

bool HostDatabase::TableExists(const std::wstring& table)
{
    RequireIdentifier(table);
    try {
        Query(L"SELECT * FROM " + table + L" WHERE 1 = 0");
        return true;
    } catch (const _com_error& e) {
        if (IsNoSuchTable(e))
            return false;
        throw;
    }
}

} // namespace host
