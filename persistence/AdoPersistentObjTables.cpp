// Persistence manager: creating the system and class tables on first use, opening
// recordsets (creating missing tables and reconnecting on the way), adding missing columns,
// and describing the class to the host's persistence component.
#include "AdoPersistentObj.h"
#include "AdoConstants.h"
#include "HostClasses.h"
#include "LastProviderError.h"
#include <vector>

namespace {

// Brings the database tables of a persistent class into being when an operation finds them
// missing. OpenRecordset and OpenTable connect, try to open, and on a missing-table error call
// CreateTables before the next of at most three attempts. CreateTables and AlterTableAdd send
// their statements through ExecuteDdl, with column types the database registry has translated.
// SetupTables takes another path and records the class and its relationships in the host's table
// store. The free functions at the end open on a connection handed to them and create no tables.
const char kRelationshipTable[] =
    "CREATE TABLE Relationship (FirstIntID INTEGER, \t\t\t\t\t\tSecondIntID INTEGER ,"
    "RelationshipType INTEGER, CONSTRAINT name \t\t\t\t\t\tPRIMARY KEY(FirstIntID ,SecondIntID,"
    "RelationshipType))";

struct FieldDescription {
    _bstr_t name;
    _bstr_t type;
    long size;
};

// The flag true makes the variant add a reference of its own, which it releases when destroyed;
// the caller's holder keeps its own.
_variant_t ActiveConnection(_ConnectionPtr& connection)
{
    return _variant_t(static_cast<IUnknown*>(connection.GetInterfacePtr()), true);
}

// Gives false when no provider error can be read, so a failure the provider did not explain never
// counts as the wanted one.
bool NumberIs(_ConnectionPtr& connection, long wanted)
{
    long number = 0;
    return ReadLastProviderError(connection, &number, nullptr) && number == wanted;
}

// Looks the definition up by guid and makes a new one only if the store has none. CreateTable
// comes last because it hands over the definition with its name, class GUID and fields filled in.
void DescribeTable(_ITableStorePtr& store, const GUID& guid, _bstr_t name,
                   const std::vector<FieldDescription>& fields)
{
    _TableDefHolder definition = store->GetTableDef(guid);
    if (definition == 0)
        definition = _TableDefHolder(HostClass::TableDefinition, nullptr, CLSCTX_ALL);
    definition->SetName(name);
    definition->SetClassGUID(guid);
    for (const FieldDescription& field : fields) {
        _IFieldDefPtr fieldDef(HostClass::FieldDefinition, nullptr, CLSCTX_ALL);
        fieldDef->SetName(field.name);
        fieldDef->SetType(field.type);
        fieldDef->SetSize(field.size);
        definition->AddField(fieldDef);
    }
    store->CreateTable(guid, definition);
}

} // namespace

// The key stands for the database behind the class's data source, so one type text, such as
// COUNTER, can come out differently for different databases.
CString AdoPersistentObj::TranslateType(_bstr_t sqlType)
{
    _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
    _bstr_t key = registry->GetDatabaseKey(m_schema.GetDataSource());
    return Narrow(registry->TranslateType(key, sqlType));
}

// Lets the COM error through, so that each caller decides which failures it can accept.
void AdoPersistentObj::ExecuteDdl(const CString& statement)
{
    m_connection->Execute(Bstr(statement), nullptr, Ado::adCmdText);
}

// Returns 0 on failure and otherwise 1 or what RegisterRelationships gives. A system table that
// can neither be made nor be found existing ends the work before the class table is tried.
long AdoPersistentObj::CreateTables()
{
    // A system table that exists already is no failure.
    auto createSystemTable = [this](const CString& statement) {
        try {
            ExecuteDdl(statement);
            return true;
        } catch (_com_error&) {
            // The provider's number decides here, not the code of the exception. If none can be
            // read, the failure counts as real and CreateTables gives 0.
            long number = 0;
            return ReadLastProviderError(m_connection, &number, nullptr) &&
                   (number == Ado::kErrorsInCommand || number == Ado::kDuplicateTable);
        }
    };

    try {
        // A manager that has read no OrgSource row yet takes the database for new.
        if (m_sources.empty()) {
            CString orgSource("CREATE TABLE OrgSource (SourceID VarCHAR(32) CONSTRAINT "
                              "ConstrOrgSource PRIMARY KEY ,IntOid  ");
            orgSource += TranslateType(_bstr_t("COUNTER"));
            orgSource += " ,SourceName VARCHAR(255), FactoryClass VARCHAR(32))";
            if (!createSystemTable(RewriteDdl(orgSource)))
                return 0;
            CString relationshipDef("CREATE TABLE RelationshipDef(IntOID  ");
            relationshipDef += TranslateType(_bstr_t("COUNTER"));
            relationshipDef += " ,RelationName TEXT,RelationID VARCHAR(32) , OriginTypeID "
                               "VARCHAR(32),EndTypeID VARCHAR(32),RelationshipType INTEGER)";
            if (!createSystemTable(RewriteDdl(relationshipDef)))
                return 0;
            if (!createSystemTable(CString(kRelationshipTable)))
                return 0;
        }
        // Also runs when OrgSource rows are known and the system tables were skipped. It must
        // succeed before the relationships are registered; an exception goes straight to the
        // handler below.
        ExecuteDdl(RewriteDdl(Narrow(m_schema.GetCreateTableText())));
        return RegisterRelationships();
    } catch (_com_error&) {
        // The class table exists: its relationships were registered with it.
        return NumberIs(m_connection, Ado::kErrorsInCommand) ? 1 : 0;
    }
}

// Gives kOpened, kRefused or kOpenFailed. Creating tables and reconnecting share the same three
// attempts, and the last parameter is ignored.
long AdoPersistentObj::OpenRecordset(_RecordsetPtr recordset, _bstr_t statement, long)
{
    bool reconnect = false;
    for (int attempts = 3; attempts > 0; --attempts) {
        if (!Connect())
            return kOpenFailed;
        try {
            // Reopens with the connection's own string and blank user and password. It stands
            // inside the try so that a failed reopening is sorted by the same handler as a failed
            // query.
            if (reconnect)
                m_connection->Open(m_connection->get_ConnectionString(), _bstr_t(""), _bstr_t(""),
                                   Ado::adOptionUnspecified);
            recordset->Open(_variant_t(statement), ActiveConnection(m_connection),
                            Ado::adOpenUnspecified, Ado::adLockUnspecified, Ado::adCmdText);
            recordset->put_PageSize(2);
            return kOpened;
        } catch (_com_error& e) {
            // Checked first: these two errors are returned at once, without creating tables,
            // reconnecting or using up the remaining attempts.
            if (e.Error() == Ado::kParamNotOptional || e.Error() == Ado::kErrorsInCommand)
                return kRefused;
            // The loop itself repeats the query after the tables are made. For example, attempt
            // one finds no table and creates it, attempt two opens it, and the third is never
            // used.
            if (NumberIs(m_connection, Ado::kNoTable)) {
                if (!CreateTables())
                    return kOpenFailed;
            } else if (e.Error() == Ado::kInvalidConnection) {
                reconnect = true;
            }
        }
    }
    return kOpenFailed;
}

// Takes a table name instead of a statement, hence adCmdTable. The result is an empty holder on
// failure, which the caller must test for before use.
_RecordsetPtr AdoPersistentObj::OpenTable(_bstr_t table)
{
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!Connect())
            return _RecordsetPtr();
        try {
            recordset->Open(_variant_t(table), ActiveConnection(m_connection), Ado::adOpenDynamic,
                            Ado::adLockOptimistic, Ado::adCmdTable);
            return recordset;
        } catch (_com_error&) {
            // CreateTables runs only if the table is missing, and only its failure ends the loop
            // early; other errors lead to another attempt.
            if (NumberIs(m_connection, Ado::kNoTable) && !CreateTables())
                return _RecordsetPtr();
        }
    }
    return _RecordsetPtr();
}

// Gathers the missing columns into one statement. If Age and City are missing from table T, with
// types INTEGER and VARCHAR(40) that translation leaves alone, the text is "ALTER TABLE T  ADD Age
// INTEGER,City VARCHAR(40)".
void AdoPersistentObj::AlterTableAdd()
{
    CString text("ALTER TABLE ");
    text += Narrow(m_schema.GetTableName());
    text += "  ADD ";
    _RecordsetPtr table = OpenTable(m_schema.GetTableName());
    if (table == 0)
        return;
    int missing = 0;
    auto fields = table->get_Fields();
    for (const AdoTableSchema::ColumnMap::value_type& column : m_schema.GetColumns()) {
        // Asking for a field the table lacks raises a COM error, and that is the test: a column
        // found is skipped by continue, a missing one falls through the empty handler to be added.
        try {
            fields->get_Item(_variant_t(column.first));
            continue;
        } catch (_com_error&) {
        }
        if (missing)
            text += ",";
        text += Narrow(column.first);
        text += " ";
        text += TranslateType(column.second.m_type);
        ++missing;
    }
    // Closed before the ALTER statement goes out on the same connection, so that the open
    // recordset does not hold the table while it changes.
    table->Close();
    if (!missing)
        return;
    try {
        ExecuteDdl(RewriteDdl(text));
    } catch (_com_error&) {
    }
}

_RecordsetPtr AdoPersistentObj::EmptyRecordset(_bstr_t) { return _RecordsetPtr(); }

// m_maintainSchema stays set while the store is described. Both handlers fall through to the end,
// so an error from the store still reaches the line that clears it.
void AdoPersistentObj::SetupTables()
{
    m_maintainSchema = true;
    Connect();
    // The next operation connects afresh.
    m_connected = 0;
    try {
        _ITableStorePtr store(HostClass::TableStore, nullptr, CLSCTX_ALL);
        store->Open();
        const GUID classGuid = GuidVariant(GetClassID()).GetGuid();
        std::vector<FieldDescription> fields;
        // The schema's column map holds only the extra columns, so these two are put in by hand. A
        // class with two extra columns is described with four fields.
        fields.push_back({_bstr_t("Name"), _bstr_t("VARCHAR(255)"), 255});
        fields.push_back({_bstr_t("OID"), _bstr_t("INTEGER"), 0});
        for (const AdoTableSchema::ColumnMap::value_type& column : m_schema.GetColumns())
            fields.push_back({column.first, column.second.m_type, column.second.m_size});
        DescribeTable(store, classGuid, m_schema.GetTableName(), fields);

        for (RelationshipDefinition* relationship : m_schema.GetRelationships()) {
            std::vector<FieldDescription> roles;
            // The prefixes keep the two field names apart even if both roles carry the same text:
            // roles Owner and Item give RoleAOwner and RoleBItem.
            roles.push_back({_bstr_t("RoleA") + relationship->m_originRole, _bstr_t("INTEGER"), 0});
            roles.push_back({_bstr_t("RoleB") + relationship->m_endRole, _bstr_t("INTEGER"), 0});
            DescribeTable(store, relationship->m_relationID, relationship->m_relationName, roles);
        }
    } catch (CException* e) {
        // MFC exceptions thrown by pointer must be deleted by whoever catches them, so they need a
        // handler ahead of the catch-all.
        e->Delete();
    } catch (...) {
    }
    m_maintainSchema = false;
}

// An empty holder stands for failure. OpenRecordsetOn and OpenTableOn accept it and give an empty
// recordset in turn, so the calls can be chained without a test between them.
_ConnectionPtr ConnectByName(_bstr_t dataSource)
{
    try {
        _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
        auto connection = registry->GetConnection(dataSource);
        return _ConnectionPtr::QueryFrom(connection.GetInterfacePtr());
    } catch (_com_error&) {
        return _ConnectionPtr();
    }
}

// Tries a second time at most. The second try lies outside the inner handler, so its failure ends
// in the outer one and gives an empty holder.
_RecordsetPtr OpenRecordsetOn(_ConnectionPtr connection, _bstr_t statement)
{
    if (connection == 0)
        return _RecordsetPtr();
    try {
        _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
        try {
            recordset->Open(_variant_t(statement), ActiveConnection(connection), Ado::adOpenStatic,
                            Ado::adLockOptimistic, Ado::adCmdText);
            return recordset;
        } catch (_com_error& e) {
            // Only a connection that dropped without telling why is worth opening again.
            if (ReadLastProviderError(connection, nullptr, nullptr) ||
                e.Error() != Ado::kInvalidConnection)
                return _RecordsetPtr();
        }
        connection->Open(connection->get_ConnectionString(), _bstr_t(""), _bstr_t(""),
                         Ado::adOptionUnspecified);
        recordset->Open(_variant_t(statement), ActiveConnection(connection), Ado::adOpenDynamic,
                        Ado::adLockOptimistic, Ado::adCmdText);
        return recordset;
    } catch (...) {
        return _RecordsetPtr();
    }
}

// Makes a single attempt: a dropped connection is not reopened here, unlike in OpenRecordsetOn.
_RecordsetPtr OpenTableOn(_ConnectionPtr connection, _bstr_t table)
{
    if (connection == 0)
        return _RecordsetPtr();
    try {
        _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
        recordset->Open(_variant_t(table), ActiveConnection(connection), Ado::adOpenDynamic,
                        Ado::adLockOptimistic, Ado::adCmdTable);
        return recordset;
    } catch (...) {
        return _RecordsetPtr();
    }
}
