// Reading, registering and removing the data connections under their registry keys, and a
// connection's file or server connection string.
#include "DataConnections.h"
#include "DataLocation.h"
#include "HostError.h"
#include "HostSettings.h"
#include <algorithm>

namespace host {

namespace {

// The lower-case name makes "MenuData" and "menudata" share one key.
std::wstring KeyOf(const std::wstring& name)
{
    return std::wstring(kDatabasesKey) + L"\\" + LowerAscii(name);
}

// Takes the key name already in lower case, as stored. Returns false when the key does not exist,
// so that each caller decides whether that is a failure.
bool Read(const std::wstring& keyName, DataConnection& out)
{
    RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, std::wstring(kDatabasesKey) + L"\\" + keyName))
        return false;
    key.ReadString(L"Name", out.name);
    // A key without a Name value still gives a usable connection, named after its key.
    if (out.name.empty())
        out.name = keyName;
    key.ReadString(L"Location", out.location);
    key.ReadString(L"Type", out.type);
    key.ReadString(L"Option1", out.option1);
    key.ReadString(L"Option2", out.option2);
    return true;
}

} // namespace

bool DataConnection::OnServer() const
{
    ServerLocation server;
    // The location is parsed before the type is looked at, so a location with a slash that is no
    // proper server location fails here for either type.
    return ParseServerLocation(location, server) && GetDialect() == Dialect::SqlServer;
}

std::wstring DataConnection::File() const
{
    if (OnServer())
        Fail(E_INVALIDARG, L"The data connection \"" + name + L"\" is a database server, not a file");
    // A server location on a connection of another type ends here too, and DatabaseFolder refuses
    // it, as ":" and "/" fit neither a folder nor a server name.
    return DatabaseFile(location, name, DataFolder());
}

std::wstring DataConnection::ConnectionString() const
{
    ServerLocation server;
    if (ParseServerLocation(location, server) && GetDialect() == Dialect::SqlServer)
        return ServerConnectionString(server);
    return ConnectionStringOf(File());
}

void DataConnections::Register(const DataConnection& c)
{
    RequireConnectionName(c.name);
    DataConnection stored = c;
    // Stores the one spelling the dialect has, whatever the caller wrote, so readers need not deal
    // with variants.
    stored.type = DatabaseKey(DialectOfType(c.type));
    stored.ConnectionString(); // refuses a location that names no usable folder or server
    RegKey key;
    // Every check is done before the key is created, so a refused registration leaves the earlier
    // values as they were.
    if (!key.Create(HKEY_CURRENT_USER, KeyOf(c.name)))
        Fail(E_ACCESSDENIED, L"The data connection \"" + c.name + L"\" cannot be stored");
    key.WriteString(L"Name", stored.name);
    key.WriteString(L"Location", stored.location);
    key.WriteString(L"Type", stored.type);
    key.WriteString(L"Option1", stored.option1);
    key.WriteString(L"Option2", stored.option2);
}

bool DataConnections::Exists(const std::wstring& name)
{
    DataConnection c;
    // Answers false for an unusable name where Find fails. The backslash is tested because it
    // would lead the lookup into a deeper key.
    return !name.empty() && name.find(L'\\') == std::wstring::npos && Read(LowerAscii(name), c);
}

DataConnection DataConnections::Find(const std::wstring& name)
{
    RequireConnectionName(name);
    DataConnection c;
    if (!Read(LowerAscii(name), c))
        Fail(E_INVALIDARG, L"No data connection named \"" + name + L"\" is registered");
    return c;
}

std::vector<DataConnection> DataConnections::All()
{
    std::vector<DataConnection> all;
    RegKey key;
    // No key yet means that nothing was registered, which is an empty list and not a failure.
    if (!key.Open(HKEY_CURRENT_USER, kDatabasesKey))
        return all;
    for (const std::wstring& sub : key.SubKeys()) {
        DataConnection c;
        if (Read(sub, c))
            all.push_back(c);
    }
    // Sorted without regard to case, so the order does not depend on how the registry lists its
    // keys.
    std::sort(all.begin(), all.end(), [](const DataConnection& a, const DataConnection& b) {
        return LowerAscii(a.name) < LowerAscii(b.name);
    });
    return all;
}

void DataConnections::Remove(const std::wstring& name)
{
    // Must come before the delete: an empty name or one with a backslash would aim the tree delete
    // at a key other than the connection's own.
    RequireConnectionName(name);
    DeleteKeyTree(HKEY_CURRENT_USER, KeyOf(name));
}

} // namespace host
