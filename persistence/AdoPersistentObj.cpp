// Persistence manager: construction, class definition, the connection to the class's data
// source and the class's row of the system table OrgSource.
#include "AdoPersistentObj.h"
#include "HostClasses.h"
#include <AfxBestEffort.h>
#include <cstdio>

namespace {

// Holds the definition of one persistent class and ties it to its data source. The setters fill
// m_schema, and Connect uses its data source name to get the connection and its table name to find
// or create the class's row in OrgSource, so both must be set before connecting. Source GUIDs are
// kept in m_sources by IntOID: GetSourceID and GetSource fill it, GetSourceGUID only reads it.
// Statements are built by replacing a bracketed placeholder in a constant text.
const char kFindSourceByName[] = "SELECT OrgSource.* FROM OrgSource WHERE SourceName = [PSourceName] ";
const char kFindSourceById[] =
    "SELECT OrgSource.*\t\t\t\t\tFROM OrgSource \t\t\t\t\tWHERE (((OrgSource.IntOID)=[PIntOID]))";
// The statement is left open: GetSourceID appends the three values and the closing parenthesis.
const char kInsertSource[] =
    "INSERT INTO orgsource (sourceid, sourcename, factoryclass) VALUES     (";

// The value that means "the class has not been asked for its CLSID yet".
const GUID kNotAsked = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

} // namespace

AdoPersistentObj* CreateAdoPersistentObj() { return new AdoPersistentObj; }

// The class CLSID starts as kNotAsked, which makes the first GetClassID ask an object for it.
AdoPersistentObj::AdoPersistentObj()
    : m_idAllocator(nullptr), m_cache(new Cache), m_maintainSchema(false), m_connected(0), m_sourceID(0),
      m_classID(kNotAsked), m_factoryCLSID(GUID_NULL), m_owner(0), m_assocType(0)
{
}

AdoPersistentObj::~AdoPersistentObj()
{
    m_connection = 0;
    delete m_idAllocator;
}

void AdoPersistentObj::AddColumn(_bstr_t name, _bstr_t sqlType, long size)
{
    // The name is checked before the schema takes it, as SetTableName does for the table.
    RequirePlainName(name, L"column");
    m_schema.AddColumn(name, sqlType, size);
}

void AdoPersistentObj::SetDataSource(_bstr_t name) { m_schema.SetDataSource(name); }

void AdoPersistentObj::SetClassCLSID(const VARIANT& clsid)
{
    m_schema.SetClassCLSID(GuidVariant(clsid).GetGuid());
}

void AdoPersistentObj::SetTableName(_bstr_t table)
{
    RequirePlainName(table, L"table");
    m_schema.SetTableName(table);
}

void AdoPersistentObj::SetFactoryCLSID(const VARIANT& clsid)
{
    m_factoryCLSID = GuidVariant(clsid).GetGuid();
}

// The owner is kept as a plain number, and no reference is taken on it.
void AdoPersistentObj::SetOwner(LONG_PTR owner) { m_owner = owner; }

LONG_PTR AdoPersistentObj::GetOwner() { return m_owner; }

GUID AdoPersistentObj::GetFactoryCLSID() { return m_factoryCLSID; }

_bstr_t AdoPersistentObj::GetSelectAllText() { return m_schema.GetSelectAllText(); }

_bstr_t AdoPersistentObj::GetText() { return m_text; }

void AdoPersistentObj::SetText(_bstr_t text) { m_text = text; }

IUnknown* AdoPersistentObj::GetExtension() { return nullptr; }

long AdoPersistentObj::GetColumnCount() { return 0; }

long AdoPersistentObj::GetColumn(long, VARIANT*, BSTR*, VARIANT*, VARIANT*, long, BSTR*, BSTR*)
{
    return 0;
}

void AdoPersistentObj::GetNames(long, BSTR*, BSTR*, long) {}

long AdoPersistentObj::GetRelationshipCount() { return 0; }

// Returns 1 when connected, at once if that was done before, and 0 otherwise. The work runs in a
// lambda with false as the fallback result, so the code after it handles both kinds of failure in
// one place.
long AdoPersistentObj::Connect()
{
    if (m_connected)
        return 1;
    const bool connected = AfxBestEffortOr(Dropped::ToResult, false, [&] {
        _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
        auto connection = registry->GetConnection(m_schema.GetDataSource());
        m_connection = _ConnectionPtr::QueryFrom(connection.GetInterfacePtr());
        // The registry's connection has to offer the ADO connection interface; one that does not
        // counts as a failure.
        if (m_connection == 0)
            return false;
        // Set before the steps below, whose statements connect through OpenRecordset.
        m_connected = 1;
        GetSourceID(m_schema.GetTableName());
        // The relationships are read after the class's source row has been looked up. If they
        // cannot be read, the connection does not count as made. Columns and relationships are
        // written only when m_maintainSchema is set.
        if (ReadRelationshipDefs()) {
            if (m_maintainSchema) {
                AlterTableAdd();
                RegisterRelationships();
            }
            return true;
        }
        return false;
    });
    if (connected)
        return 1;
    // Not connected after all: the next operation connects afresh, relationships included.
    m_connected = 0;
    return 0;
}

// Returns 1 when the row was found or has just been inserted, and 0 when the lookup could not be
// opened.
long AdoPersistentObj::GetSourceID(_bstr_t table)
{
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    const CString tableName = Narrow(table);
    CString statement(kFindSourceByName);
    // QuoteSqlText supplies the quotes, which is why the placeholder has none around it and why
    // the insert below adds quotes only around the two GUID keys.
    ReplaceFirst(statement, "[PSourceName]", QuoteSqlText(tableName).c_str());
    if (OpenRecordset(recordset, Bstr(statement)) == kOpenFailed)
        return 0;

    // No row yet: the class gets a new source GUID and is entered with its table name and factory
    // CLSID.
    if (recordset->get_EOF()) {
        GUID source;
        CoCreateGuid(&source);
        CString insert(kInsertSource);
        insert += "'";
        insert += Narrow(GuidVariant(source).ToKeyString());
        insert += "', ";
        insert += QuoteSqlText(tableName).c_str();
        insert += ", '";
        insert += Narrow(GuidVariant(GetFactoryCLSID()).ToKeyString());
        insert += "')";
        // The lookup's recordset is closed before the insert runs on the connection.
        recordset->Close();
        _variant_t affected;
        m_connection->Execute(Bstr(insert), &affected, -1);
        recordset = 0;
        // The new row's IntOid is read by the next lookup.
        CreateTables();
        return 1;
    }

    auto fields = recordset->get_Fields();
    m_sourceID = static_cast<long>(fields->get_Item(_variant_t("IntOID"))->get_Value());
    const GUID source = GuidVariant(fields->get_Item(_variant_t("SourceID"))->get_Value()).GetGuid();
    // Inserting into the map leaves an entry already held for this id unchanged.
    m_sources.insert(std::make_pair(m_sourceID, source));
    recordset->Close();
    return 1;
}

// Makes sure the source's GUID is in m_sources, querying OrgSource only for an id not held yet.
// Returns 0 when the query cannot be opened or finds no row.
long AdoPersistentObj::GetSource(long sourceID)
{
    if (m_sources.count(sourceID))
        return 1;
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    CString statement(kFindSourceById);
    char number[16];
    // The longest 32-bit value, -2147483648, takes 11 characters and a null, so 16 are enough.
    std::snprintf(number, sizeof number, "%d", static_cast<int>(sourceID));
    ReplaceFirst(statement, "[PIntOID]", number);
    if (OpenRecordset(recordset, Bstr(statement)) == kOpenFailed)
        return 0;
    if (recordset->get_EOF()) {
        recordset->Close();
        return 0;
    }
    auto fields = recordset->get_Fields();
    const long intOid = static_cast<long>(fields->get_Item(_variant_t("IntOID"))->get_Value());
    const GUID source = GuidVariant(fields->get_Item(_variant_t("SourceID"))->get_Value()).GetGuid();
    m_sources.insert(std::make_pair(intOid, source));
    recordset->Close();
    return 1;
}

// Does no query of its own: an id that has not been loaded gives an empty variant, so GetSource
// has to come first.
_variant_t AdoPersistentObj::GetSourceGUID(long sourceID)
{
    auto found = m_sources.find(sourceID);
    if (found == m_sources.end())
        return _variant_t();
    GuidVariant source(found->second);
    return _variant_t(static_cast<const VARIANT&>(source));
}

// The first call creates an object of the class just to ask for its CLSID. Later calls answer from
// m_classID without creating one.
_variant_t AdoPersistentObj::GetClassID()
{
    if (!IsEqualGUID(m_classID, kNotAsked)) {
        GuidVariant cached(m_classID);
        return _variant_t(static_cast<const VARIANT&>(cached));
    }
    _IPersistentObjectPtr instance = m_schema.CreateObject();
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(instance.GetInterfacePtr());
    _variant_t clsid = state->GetClassID();
    m_classID = GuidVariant(clsid).GetGuid();
    return clsid;
}

// Creates an object of the class and asks it for the interface, so the answer reflects the
// object's own QueryInterface.
long AdoPersistentObj::SupportsInterface(const VARIANT& iid)
{
    const GUID wanted = GuidVariant(iid).GetGuid();
    _IPersistentObjectPtr instance = m_schema.CreateObject();
    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(instance.GetInterfacePtr());
    if (state == 0)
        _com_issue_error(E_POINTER);
    IUnknown* answer = nullptr;
    if (FAILED(state.GetInterfacePtr()->QueryInterface(wanted, reinterpret_cast<void**>(&answer))))
        return 0;
    // A successful QueryInterface adds a reference. COM interfaces all begin with IUnknown's
    // methods, so it can be released through this pointer whatever interface was asked for.
    answer->Release();
    return 1;
}

// Changes text in place, which is how the callers above fill their placeholders.
long AdoPersistentObj::ReplaceFirst(CString& text, CString find, CString replacement)
{
    return ReplaceFirstText(text, find, replacement);
}
