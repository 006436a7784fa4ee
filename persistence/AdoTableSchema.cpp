// Table definition of one persistent class and the statement texts made from it.
#include "AdoTableSchema.h"
#include "HostClasses.h"
#include "RelationshipDefinition.h"
#include "PersistenceSqlText.h"
#include <cstdio>

namespace {

// Grows the create, insert, value and update texts side by side as AddColumn is called, each
// starting with the five common columns. Bracketed placeholders stay in the stored texts, so the
// table name may be set after the columns. The create, select and delete texts leave with the
// placeholders filled in, while GetUpdateText and GetInsertText leave theirs for the caller.
// CreateObject makes the object for a row, through a kept class object as long as a LoadScope
// lives.
const char kCreateTemplate[] =
    "CREATE TABLE [PTableName] (OID INTEGER,SourceID INTEGER,IntOID INTEGER CONSTRAINT "
    "Const[PTableName] PRIMARY KEY , Name VARCHAR(255),PRefCount INTEGER";
const char kSelectAll[] = "SELECT     [PTableName].*  FROM [PTableName]";
const char kDeleteById[] = "DELETE FROM [PTableName] \t\t\tWHERE (IntOID=[POID])";
const char kSelectById[] =
    "SELECT [PTableName].* FROM [PTableName] \t\t\tWHERE ((([PTableName].IntOID)=[POID]))";
// The parenthesis stays open so that AddColumn can append names; GetInsertText closes it.
const char kInsertColumns[] = "INSERT INTO [PTableName] ( OID, SourceID, IntOID, Name, PRefCount";
const char kSelectValues[] =
    " SELECT [P_OID] AS Expr1, [P_SourceID] AS Expr2, [P_IntOID] AS Expr3, [P_Name] AS Expr4, "
    "[P_PRefCount] AS Expr5";
const char kUpdateSet[] =
    "UPDATE [PTableName] SET  [PTableName].Name = [P_Name], [PTableName].PRefCount = [P_PRefCount] ";
// Kept apart from the SET part because added columns must come before the WHERE.
const char kUpdateCondition[] = " WHERE ((([PTableName].IntOID)=[P_IntOID]))";

} // namespace

// Case counts: "Ab" sorts before "a" because 65 is less than 97, and "Name" and "name" are
// different keys. The stored lengths bound the loop, so a null string counts as empty and is not
// read.
bool BstrOrdinalLess::operator()(const _bstr_t& a, const _bstr_t& b) const
{
    const wchar_t* x = static_cast<const wchar_t*>(a);
    const wchar_t* y = static_cast<const wchar_t*>(b);
    const unsigned lenX = a.length();
    const unsigned lenY = b.length();
    const unsigned n = lenX < lenY ? lenX : lenY;
    for (unsigned i = 0; i < n; ++i) {
        const unsigned short cx = static_cast<unsigned short>(x[i]);
        const unsigned short cy = static_cast<unsigned short>(y[i]);
        if (cx != cy)
            return cx < cy;
    }
    return lenX < lenY;
}

// The count starts at 5 because the templates already hold five columns; the first column added
// becomes Expr6.
AdoTableSchema::AdoTableSchema()
    : m_createText(kCreateTemplate), m_classCLSID(GUID_NULL), m_insertTemplate(kInsertColumns),
      m_selectTemplate(kSelectValues), m_updateTemplate(kUpdateSet), m_columnCount(5), m_loads(0),
      m_classObject(nullptr)
{
}

// The schema owns its relationship definitions, so they must come from new and must not be deleted
// elsewhere.
AdoTableSchema::~AdoTableSchema()
{
    DropClassObject();
    for (RelationshipDefinition* definition : m_relationships)
        delete definition;
}

void AdoTableSchema::SetDataSource(_bstr_t name) { m_dataSource = name; }

void AdoTableSchema::SetTableName(_bstr_t table)
{
    m_tableName = Narrow(table);
}

// A kept class object belongs to the former CLSID. Without dropping it, a change during a load
// would go on producing objects of the old class.
void AdoTableSchema::SetClassCLSID(GUID clsid)
{
    DropClassObject();
    m_classCLSID = clsid;
}

GUID AdoTableSchema::GetClassCLSID() const { return m_classCLSID; }

// Extends the four texts together, so names and values stay in the same order. A first extra
// column Age of type INTEGER adds ",Age INTEGER" to the create text, ", Age" to the insert, ",
// [P_Age] AS Expr6 " to the values and " ,[PTableName].Age = [P_Age]" to the update. Add each name
// once, since every call appends.
void AdoTableSchema::AddColumn(_bstr_t name, _bstr_t sqlType, long size)
{
    // The map keeps the type untranslated; AdoPersistentObj::AlterTableAdd translates it when
    // needed, and SetupTables describes the column with it as it stands.
    m_columns[name] = ColumnSpec(sqlType, size);

    // The data source must be set before the first column: the type depends on its database.
    _IDatabaseRegistryPtr registry(HostClass::DatabaseRegistry, nullptr, CLSCTX_ALL);
    _bstr_t key = registry->GetDatabaseKey(m_dataSource);
    _bstr_t translated = registry->TranslateType(key, sqlType);

    const CString columnName = Narrow(name);
    m_createText += ",";
    m_createText += columnName;
    m_createText += " ";
    m_createText += Narrow(translated);

    ++m_columnCount;
    char number[16];
    std::snprintf(number, sizeof number, "%ld", m_columnCount);
    m_insertTemplate += ", ";
    m_insertTemplate += columnName;
    m_selectTemplate += ", [P_";
    m_selectTemplate += columnName;
    m_selectTemplate += "] AS Expr";
    m_selectTemplate += number;
    m_selectTemplate += " ";
    m_updateTemplate += " ,[PTableName].";
    m_updateTemplate += columnName;
    m_updateTemplate += " = [P_";
    m_updateTemplate += columnName;
    m_updateTemplate += "]";
}

// Takes ownership. The set compares pointers, so adding the same definition twice keeps it once
// and it is deleted once; iteration follows addresses, not the order of adding.
void AdoTableSchema::AddRelationship(RelationshipDefinition* definition)
{
    m_relationships.insert(definition);
}

void AdoTableSchema::AddRelationshipFromIDs(GUID relationID, _bstr_t name, GUID originIID,
                                            GUID endIID, long typeWord, _bstr_t originRole,
                                            _bstr_t endRole)
{
    AddRelationship(new RelationshipDefinition(relationID, name, originIID, endIID, typeWord,
                                               originRole, endRole));
}

void AdoTableSchema::ReplaceAll(CString& text, const char* placeholder, const char* replacement)
{
    ReplaceAllText(text, placeholder, replacement);
}

// Works on a copy of the pattern. With table Person and id 7, the delete pattern ends in "WHERE
// (IntOID=7)". Sixteen bytes hold the longest 32-bit number: a sign, ten digits and the
// terminator.
CString AdoTableSchema::WithIds(const char* pattern, long id) const
{
    CString text(pattern);
    ReplaceAll(text, "[PTableName]", m_tableName);
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(id));
    ReplaceAll(text, "[POID]", number);
    return text;
}

_bstr_t AdoTableSchema::GetSelectAllText()
{
    CString text(kSelectAll);
    ReplaceAll(text, "[PTableName]", m_tableName);
    return _bstr_t(static_cast<const char*>(text));
}

_bstr_t AdoTableSchema::GetDeleteText(long id)
{
    return _bstr_t(static_cast<const char*>(WithIds(kDeleteById, id)));
}

_bstr_t AdoTableSchema::GetSelectByIdText(long id)
{
    return _bstr_t(static_cast<const char*>(WithIds(kSelectById, id)));
}

long AdoTableSchema::OnSaveError(long) { return 0; }

// The closing parenthesis goes on a copy, so columns can still be added after the text has been
// asked for.
_bstr_t AdoTableSchema::GetCreateTableText()
{
    CString text(m_createText);
    text += ")";
    ReplaceAll(text, "[PTableName]", m_tableName);
    return _bstr_t(static_cast<const char*>(text));
}

// Outside a load nothing is kept, and the holder creates the object by CLSID directly.
_IPersistentObjectPtr AdoTableSchema::CreateObject()
{
    if (m_loads == 0)
        return _IPersistentObjectPtr(m_classCLSID, nullptr, CLSCTX_ALL);
    return CreateFromClassObject();
}

// CoCreateInstance asks the class object (CLSCTX_ALL) for the new object, so the object, its
// module lock and its identity are the same; only the class object is kept. The rest is the
// holder's CLSCTX_ALL creation: made as IUnknown, run (OleRun), then asked for
// _IPersistentObject; a failure other than E_NOINTERFACE raises a COM error, E_NOINTERFACE
// gives an empty holder.
_IPersistentObjectPtr AdoTableSchema::CreateFromClassObject()
{
    HRESULT hr = S_OK;
    // The member is set only on success, so after a failure the next row asks for the class object
    // again.
    if (!m_classObject) {
        void* classObject = nullptr;
        hr = CoGetClassObject(m_classCLSID, CLSCTX_ALL, nullptr, IID_IClassFactory, &classObject);
        if (SUCCEEDED(hr))
            m_classObject = static_cast<IClassFactory*>(classObject);
    }
    void* top = nullptr;
    if (SUCCEEDED(hr)) {
        IUnknown* unknown = nullptr;
        hr = m_classObject->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&unknown));
        if (SUCCEEDED(hr)) {
            hr = OleRun(unknown);
            if (SUCCEEDED(hr))
                hr = unknown->QueryInterface(__uuidof(_IPersistentObject), &top);
            // Released whether or not the steps above succeeded; top carries its own reference
            // from QueryInterface.
            unknown->Release();
        }
    }
    if (FAILED(hr)) {
        if (hr != E_NOINTERFACE)
            _com_issue_error(hr);
        return _IPersistentObjectPtr();
    }
    // The false hands that reference to the holder without adding another, which would never be
    // released.
    return _IPersistentObjectPtr(static_cast<_IPersistentObject*>(top), false);
}

void AdoTableSchema::DropClassObject()
{
    // The member is cleared before Release, so code reached during the release finds no class
    // object to use.
    if (IClassFactory* classObject = m_classObject) {
        m_classObject = nullptr;
        classObject->Release();
    }
}

// Only counts; the class object is fetched by the first CreateObject. Two nested loads take the
// count through 1, 2, 1 and 0, and the last step drops the class object. The schema must outlive
// the scope.
AdoTableSchema::LoadScope::LoadScope(AdoTableSchema& schema) : m_schema(schema)
{
    ++m_schema.m_loads;
}

AdoTableSchema::LoadScope::~LoadScope()
{
    if (--m_schema.m_loads == 0)
        m_schema.DropClassObject();
}

CString AdoTableSchema::GetUpdateText()
{
    CString text(m_updateTemplate);
    text += kUpdateCondition;
    return text;
}

// Joins the name list and the value list into INSERT INTO ... SELECT, where values are matched to
// columns by position, not by the Expr names.
CString AdoTableSchema::GetInsertText()
{
    CString text(m_insertTemplate);
    text += ")";
    text += m_selectTemplate;
    return text;
}

_bstr_t AdoTableSchema::GetDataSource() { return m_dataSource; }

_bstr_t AdoTableSchema::GetTableName()
{
    return _bstr_t(static_cast<const char*>(m_tableName));
}
