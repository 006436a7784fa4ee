// The table definitions the table store keeps, one per class GUID, in the per-user registry
// (HostSettings.h, key Schema\<class key>: value Name, subkeys Fields\001... with Name, Type
// and Size). Storing a definition replaces what was kept for its class.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace host {

struct FieldSchema {
    std::wstring name;
    std::wstring type;
    long size = 0;
};

struct TableSchema {
    GUID classGuid = GUID_NULL;
    std::wstring name;
    std::vector<FieldSchema> fields;
};

class SchemaCatalog {
public:
    static bool Load(const GUID& classGuid, TableSchema& out);
    static void Store(const TableSchema& table);
    static void Remove(const GUID& classGuid);
    static std::vector<TableSchema> All();
};

} // namespace host
