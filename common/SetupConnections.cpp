// Registering the set-up's three data connections with the host's database registry, and the
// main-path rule that tells a folder from a server location.
#include "SetupConnections.h"
#include "DbRegistry_ptr.h"

namespace {

std::string TextOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

// The host's registry reads a type's letters case-blind (ASCII only), so "mssql" names the
// server kind there too: its location must not become a folder here.
bool IsServerType(const std::string& databaseType)
{
    static const char kServer[] = "MSSQL";
    if (databaseType.size() != sizeof kServer - 1)
        return false;
    for (size_t i = 0; i < databaseType.size(); ++i) {
        const char c = databaseType[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kServer[i])
            return false;
    }
    return true;
}

} // namespace

SetupConnections::SetupConnections(const char* mainPath, const char* localPath, const char* databaseType)
    : m_mainPath(TextOrEmpty(mainPath)), m_localPath(TextOrEmpty(localPath)), m_databaseType(TextOrEmpty(databaseType))
{
}

std::string SetupConnections::MainDataPath(const std::string& path, const std::string& databaseType)
{
    if (IsServerType(databaseType) || (!path.empty() && path.back() == '\\'))
        return path;
    return path + "\\";
}

void SetupConnections::Register() const
{
    _IDatabaseRegistryPtr registry(CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL);
    const _bstr_t none("");
    const _bstr_t local(m_localPath.c_str());
    registry->RegisterDatabase(_bstr_t("Quelbrook"), _bstr_t(MainDataPath(m_mainPath, m_databaseType).c_str()), none,
                               none, _bstr_t(m_databaseType.c_str()));
    registry->RegisterDatabase(_bstr_t("kestrune"), local, none, none, _bstr_t("ACCESS"));
    registry->RegisterDatabase(_bstr_t("menudata"), local, none, none, _bstr_t("ACCESS"));
}
