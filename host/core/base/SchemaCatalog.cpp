// Loading, storing and removing table definitions under the catalogue's registry keys.
#include "SchemaCatalog.h"
#include "GuidText.h"
#include "HostError.h"
#include "HostSettings.h"
#include <cstdio>

namespace host {

namespace {

// The path is built here for Load, Store and Remove alike, so what one writes the others find. All
// goes the other way and turns the key names back into GUIDs, so the name KeyText gives must stay
// one that ParseGuidText can read.
std::wstring KeyOf(const GUID& classGuid)
{
    return std::wstring(kSchemaKey) + L"\\" + KeyText(classGuid);
}

} // namespace

// False means the class has no key, and out is then left as it was.
bool SchemaCatalog::Load(const GUID& classGuid, TableSchema& out)
{
    RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, KeyOf(classGuid)))
        return false;
    out = TableSchema();
    out.classGuid = classGuid;
    key.ReadString(L"Name", out.name);
    // Fields are read from 001 up to the first number without a key, so numbers must have no gaps:
    // with 001, 002 and 004 present, two fields come back.
    for (int i = 1;; ++i) {
        wchar_t sub[16];
        swprintf(sub, 16, L"Fields\\%03d", i);
        RegKey field;
        if (!field.Open(HKEY_CURRENT_USER, KeyOf(classGuid) + L"\\" + sub))
            break;
        FieldSchema f;
        DWORD size = 0;
        field.ReadString(L"Name", f.name);
        field.ReadString(L"Type", f.type);
        field.ReadDword(L"Size", size);
        f.size = static_cast<long>(size);
        out.fields.push_back(f);
    }
    return true;
}

void SchemaCatalog::Store(const TableSchema& table)
{
    // GUID_NULL is what a TableSchema starts with, so a definition whose class was never set is
    // refused before anything is removed.
    if (InlineIsEqualGUID(table.classGuid, GUID_NULL))
        Fail(E_INVALIDARG, L"A table definition needs a class GUID");
    // The old tree must go first: a table shrinking from five fields to three would otherwise keep
    // Fields\004 and Fields\005, and Load would read them as its own.
    Remove(table.classGuid);
    RegKey key;
    if (!key.Create(HKEY_CURRENT_USER, KeyOf(table.classGuid)))
        Fail(E_ACCESSDENIED, L"The table definition cannot be stored");
    key.WriteString(L"Name", table.name);
    for (size_t i = 0; i < table.fields.size(); ++i) {
        wchar_t sub[16];
        swprintf(sub, 16, L"Fields\\%03u", static_cast<unsigned>(i + 1));
        RegKey field;
        if (!field.Create(HKEY_CURRENT_USER, KeyOf(table.classGuid) + L"\\" + sub))
            Fail(E_ACCESSDENIED, L"The table definition cannot be stored");
        field.WriteString(L"Name", table.fields[i].name);
        field.WriteString(L"Type", table.fields[i].type);
        field.WriteDword(L"Size", static_cast<DWORD>(table.fields[i].size));
    }
}

void SchemaCatalog::Remove(const GUID& classGuid)
{
    DeleteKeyTree(HKEY_CURRENT_USER, KeyOf(classGuid));
}

std::vector<TableSchema> SchemaCatalog::All()
{
    std::vector<TableSchema> all;
    RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kSchemaKey))
        return all;
    for (const std::wstring& sub : key.SubKeys()) {
        GUID guid;
        TableSchema t;
        // A subkey that is not named by a GUID, or that is gone by the time Load opens it, is
        // passed over.
        if (ParseGuidText(sub, guid) && Load(guid, t))
            all.push_back(t);
    }
    return all;
}

} // namespace host
