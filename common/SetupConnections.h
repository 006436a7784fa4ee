// The host's three data connections as every module's set-up registers them with the host's
// database registry: the main database "Quelbrook" and the local "kestrune" and "menudata".
#pragma once
#include <string>

class SetupConnections {
public:
    // NULL texts count as empty ones.
    SetupConnections(const char* mainPath, const char* localPath, const char* databaseType);

    // Registers the three connections in order; a failure raises _com_error with its HRESULT.
    void Register() const;

    // A folder gets its final "\"; a server location (type "MSSQL", letter case aside, as the
    // host's registry reads it) is kept as given.
    static std::string MainDataPath(const std::string& path, const std::string& databaseType);

private:
    std::string m_mainPath;
    std::string m_localPath;
    std::string m_databaseType;
};
