// Persistence manager: the relationships of the class. Each one gets a link table named after
// it and a row in RelationshipDef; the rows that concern the class are read on connecting,
// and every load is announced to the host's relationship registry.
#include "AdoPersistentObj.h"
#include "AdoConstants.h"
#include "HostClasses.h"
#include <BestEffort.h>
#include <cstdio>

namespace {

// Bits tested in the RelationshipType word of a RelationshipDef row. A row with neither bit is
// skipped by ReadRelationshipDefs; 0x300 makes it try both sides.
const long kKeepForEnd = 0x100;
const long kKeepForOrigin = 0x200;

// PRelationship is a placeholder that LinkTableStatement replaces. It also occurs inside
// ConstrPRelationship, so a relationship named Owns gets the table Owns and the constraint
// ConstrOwns. The start piece and each optional piece end in a comma, so the constraint can follow
// any of them directly.
const char kLinkTableStart[] =
    "CREATE TABLE PRelationship (FirstIntID INTEGER, \t\t \t\t\tSecondIntID INTEGER ,"
    "RelationshipType INTEGER, ";
const char kLinkObjectColumns[] =
    "Name VARCHAR(255), PRefCount INTEGER,OID INTEGER,SourceID INTEGER,IntOID INTEGER,";
const char kLinkTableEnd[] = "CONSTRAINT ConstrPRelationship PRIMARY KEY(FirstIntID ,SecondIntID))";
const char kFindRelationship[] =
    "SELECT RelationshipDef.* FROM RelationshipDef WHERE (((RelationshipDef.RelationID)=[PType]))";
const char kAllRelationships[] = "SELECT RelationshipDef.* \t\t\t\tFROM RelationshipDef";

// The one text form of a GUID for RelationshipDef: rows are written and looked up through it, so a
// change here would stop lookups from matching rows already stored.
CString Key(const GUID& guid) { return Narrow(GuidVariant(guid).ToKeyString()); }

_variant_t GuidFromKey(const _bstr_t& key)
{
    GuidVariant guid(static_cast<const wchar_t*>(key));
    return _variant_t(static_cast<const VARIANT&>(guid));
}

// The host registry's information on each relationship row of the class, with the row's
// second key; a row the registry knows nothing of is passed over.
template <class Rows, class Each>
void ForEachRelationshipInfo(const Rows& rows, AdoTableSchema& schema, Each&& each)
{
    _IRelationshipRegistryPtr registry;
    // E_NOINTERFACE leaves the pointer null instead of throwing, the same rule the smart pointer's
    // own creating constructor follows.
    HRESULT hr = registry.CreateInstance(HostClass::RelationshipRegistry, nullptr, CLSCTX_ALL);
    if (FAILED(hr) && hr != E_NOINTERFACE)
        _com_issue_error(hr);
    for (const auto& row : rows) {
        registry->SetDataSource(schema.GetDataSource());
        auto entry = registry->GetRelationshipInfo(GuidFromKey(row.first));
        _IRelationshipInfoPtr info = _IRelationshipInfoPtr::QueryFrom(entry.GetInterfacePtr());
        if (info != 0)
            each(info, GuidFromKey(row.second));
    }
}

} // namespace

// The definition is only recorded here; the link table and the RelationshipDef row come later, in
// RegisterRelationships. The schema and the index hold the same pointer, so deleting it through
// one would leave the other dangling.
long AdoPersistentObj::AddRelationship(const VARIANT& relationID, _bstr_t name,
                                       const VARIANT& originIID, const VARIANT& endIID,
                                       long typeWord, _bstr_t originRole, _bstr_t endRole)
{
    // The name is the name of its link table.
    RequirePlainName(name, L"relationship");
    RelationshipDefinition* definition = new RelationshipDefinition(
        GuidVariant(relationID).GetGuid(), name, GuidVariant(originIID).GetGuid(),
        GuidVariant(endIID).GetGuid(), typeWord, originRole, endRole);
    m_schema.AddRelationship(definition);
    // The next index is the map's size: 0 for the first relationship, 1 for the second. This holds
    // only while nothing is erased; with 0, 1 and 2 present, dropping 0 would make the next call
    // overwrite 2.
    const long index = static_cast<long>(m_relationshipIndex.size());
    m_relationshipIndex[index] = definition;
    return index;
}

// Makes the class itself the link between two others: the id pair becomes columns of its own
// table. A non-empty origin is what later tells RegisterRelationships to register the class.
void AdoPersistentObj::SetAssociation(const VARIANT& originIID, const VARIANT& endIID,
                                      long typeWord)
{
    m_schema.AddColumn(_bstr_t("SecondIntID"), _bstr_t("INTEGER"), 0);
    m_schema.AddColumn(_bstr_t("FirstIntID"), _bstr_t("INTEGER"), 0);
    m_assocOrigin = originIID;
    m_assocEnd = endIID;
    m_assocType = typeWord;
}

CString AdoPersistentObj::LinkTableStatement(const RelationshipDefinition& definition)
{
    CString statement(kLinkTableStart);
    if (definition.HasAttributeTable())
        statement += kLinkObjectColumns;
    // Each attribute adds one column with its trailing comma, for example "Qty INTEGER,".
    for (const RelationshipAttribute* attribute : definition.m_attributes) {
        statement += Narrow(attribute->m_column);
        statement += " ";
        statement += Narrow(attribute->m_sqlType);
        statement += ",";
    }
    statement += kLinkTableEnd;
    // Done after the pieces are joined, because the placeholder stands in both the first and the
    // last of them.
    ReplaceAllText(statement, "PRelationship", Narrow(definition.m_relationName));
    return statement;
}

// Gives the caller a fresh recordset along with the open result. An open recordset at EOF means
// the id is not registered yet; closing it is the caller's part.
long AdoPersistentObj::LookUpRelationship(const GUID& relationID, _RecordsetPtr& recordset)
{
    CString statement(kFindRelationship);
    // The placeholder has no quotes around it in the statement, so the quoting function has to
    // supply them.
    ReplaceFirst(statement, "[PType]", QuoteSqlText(Key(relationID)).c_str());
    recordset = _RecordsetPtr(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    return OpenRecordset(recordset, Bstr(statement));
}

void AdoPersistentObj::InsertRelationshipRow(const CString& name, const GUID& relationID,
                                             const GUID& originIID, const GUID& endIID,
                                             long typeWord)
{
    // Room enough for any 32-bit value: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char type[16];
    std::snprintf(type, sizeof type, "%d", static_cast<int>(typeWord));
    CString insert("INSERT INTO relationshipdef (relationname, relationid, origintypeid, "
                   "endtypeid, relationshiptype) VALUES (");
    insert += QuoteSqlText(name).c_str();
    insert += ", '" + Key(relationID) + "', '" + Key(originIID) + "', '" + Key(endIID) + "', ";
    insert += type;
    insert += ")";
    _variant_t affected;
    m_connection->Execute(Bstr(insert), &affected, Ado::adOptionUnspecified);
}

// Can be repeated on every connect, since a row is inserted only when its id is not found. Returns
// 0 at the first lookup that cannot be opened, or without a connection; relationships handled
// before that stay registered.
long AdoPersistentObj::RegisterRelationships()
{
    for (RelationshipDefinition* definition : m_schema.GetRelationships()) {
        const CString statement = LinkTableStatement(*definition);
        if (m_connection == 0)
            return 0;
        // The link table may exist from an earlier run.
        BestEffort<_com_error>(Dropped::Optional, [&] { ExecuteDdl(RewriteDdl(statement)); });
        _RecordsetPtr recordset;
        if (LookUpRelationship(definition->m_relationID, recordset) == kOpenFailed)
            return 0;
        // The match is by id alone, so an existing row keeps its stored name, types and type word
        // even if the definition has changed.
        if (recordset->get_EOF())
            InsertRelationshipRow(Narrow(definition->m_relationName), definition->m_relationID,
                                  definition->m_originIID, definition->m_endIID,
                                  definition->m_typeWord);
        recordset->Close();
    }

    // An association class registers itself under its CLSID.
    if (m_assocOrigin.vt != VT_EMPTY) {
        // The table name serves as the relationship's name. No link table is created, as
        // SetAssociation put FirstIntID and SecondIntID into the class table.
        const GUID classID = m_schema.GetClassCLSID();
        _RecordsetPtr recordset;
        if (LookUpRelationship(classID, recordset) == kOpenFailed)
            return 0;
        if (recordset->get_EOF())
            InsertRelationshipRow(Narrow(m_schema.GetTableName()), classID,
                                  GuidVariant(m_assocOrigin).GetGuid(),
                                  GuidVariant(m_assocEnd).GetGuid(), m_assocType);
        recordset->Close();
    }
    return 1;
}

long AdoPersistentObj::ReadRelationshipDefs()
{
    _RecordsetPtr recordset(HostClass::AdoRecordset, nullptr, CLSCTX_ALL);
    // A refused statement counts as not read too, because only kOpened leaves rows to walk.
    if (OpenRecordset(recordset, _bstr_t(kAllRelationships)) != kOpened)
        return 0;
    while (!recordset->get_EOF()) {
        auto fields = recordset->get_Fields();
        const long type = static_cast<long>(fields->get_Item(_variant_t("RelationshipType"))->get_Value());
        // A type of 0x201 passes with the origin bit only, so the end side is not looked at.
        if (type & (kKeepForEnd | kKeepForOrigin)) {
            const _bstr_t relationID(fields->get_Item(_variant_t("RelationID"))->get_Value());
            // Kept for the side whose interface the class implements; the origin wins.
            if (type & kKeepForEnd) {
                const _bstr_t end(fields->get_Item(_variant_t("EndTypeID"))->get_Value());
                // The map goes from relation id to the interface kept for it, which the load calls
                // later pass on as their second key. Reading the table again overwrites entries
                // but does not remove any.
                if (SupportsInterface(GuidFromKey(end)))
                    m_relationshipRows[relationID] = end;
            }
            if (type & kKeepForOrigin) {
                const _bstr_t origin(fields->get_Item(_variant_t("OriginTypeID"))->get_Value());
                if (SupportsInterface(GuidFromKey(origin)))
                    m_relationshipRows[relationID] = origin;
            }
        }
        recordset->MoveNext();
    }
    recordset->Close();
    return 1;
}

// Tells each known relationship which table and query the coming rows belong to. LoadRows calls it
// through RowsScope, which also ends the load if an exception cuts it short.
void AdoPersistentObj::BeginRelationshipLoad(_bstr_t queryText)
{
    ForEachRelationshipInfo(m_relationshipRows, m_schema, [&](_IRelationshipInfoPtr& info, const _variant_t& second) {
        info->BeginLoad(m_schema.GetTableName(), queryText, second);
    });
}

// Walks the same rows with the same second keys as the begin call, so m_relationshipRows must not
// change during a load. The result is 0 in every case.
long AdoPersistentObj::EndRelationshipLoad()
{
    ForEachRelationshipInfo(m_relationshipRows, m_schema,
                            [&](_IRelationshipInfoPtr& info, const _variant_t& second) { info->EndLoad(second); });
    return 0;
}
