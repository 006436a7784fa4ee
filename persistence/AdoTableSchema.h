// The table of one persistent class: its data source, class CLSID, table name, the columns
// beyond the five every class has, and its relationships. Produces the statement texts with
// which the manager creates the table and selects and deletes its rows.
#pragma once
#include "ColumnSpec.h"
#include "TableSchema.h"
#include <map>
#include <set>

class RelationshipDefinition;

// Column names in ordinal order of their UTF-16 code units; a prefix sorts first.
struct BstrOrdinalLess {
    bool operator()(const _bstr_t& a, const _bstr_t& b) const;
};

class AdoTableSchema : public TableSchema {
public:
    typedef std::set<RelationshipDefinition*> RelationshipSet;
    typedef std::map<_bstr_t, ColumnSpec, BstrOrdinalLess> ColumnMap;

    AdoTableSchema();
    ~AdoTableSchema();

    // For the span of one load the schema keeps the class object, asked for once, and makes
    // the object of every row with it: under Wine each CoCreateInstance looks the class up in
    // the registry again, which costs a hundred times more than making the object. Loads may
    // nest; the class object goes when the outermost one ends.
    class LoadScope {
    public:
        explicit LoadScope(AdoTableSchema& schema);
        ~LoadScope();

    private:
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;
        AdoTableSchema& m_schema;
    };

    void SetDataSource(_bstr_t name);
    void SetTableName(_bstr_t table);
    void SetClassCLSID(GUID clsid);
    GUID GetClassCLSID() const;
    void AddColumn(_bstr_t name, _bstr_t sqlType, long size);
    void AddRelationship(RelationshipDefinition* definition);
    void AddRelationshipFromIDs(GUID relationID, _bstr_t name, GUID originIID, GUID endIID,
                                long typeWord, _bstr_t originRole, _bstr_t endRole);
    static void ReplaceAll(CString& text, const char* placeholder, const char* replacement);

    const ColumnMap& GetColumns() const { return m_columns; }
    const RelationshipSet& GetRelationships() const { return m_relationships; }
    long GetColumnCount() const { return m_columnCount; }

    _bstr_t GetSelectAllText() override;
    _bstr_t GetDeleteText(long id) override;
    _bstr_t GetSelectByIdText(long id) override;
    long OnSaveError(long errorNumber) override;
    _bstr_t GetCreateTableText() override;
    _IPersistentObjectPtr CreateObject() override;
    CString GetUpdateText() override;
    CString GetInsertText() override;
    _bstr_t GetDataSource() override;
    _bstr_t GetTableName() override;

private:
    AdoTableSchema(const AdoTableSchema&) = delete;
    AdoTableSchema& operator=(const AdoTableSchema&) = delete;

    CString WithIds(const char* pattern, long id) const;
    _IPersistentObjectPtr CreateFromClassObject();
    void DropClassObject();

    RelationshipSet m_relationships;
    ColumnMap m_columns;
    CString m_tableName;
    CString m_createText;
    _bstr_t m_dataSource;
    GUID m_classCLSID;
    CString m_insertTemplate;
    CString m_selectTemplate;
    CString m_updateTemplate;
    long m_columnCount;
    int m_loads;
    IClassFactory* m_classObject;
};
