// A loopback relay between a test's connections and the private server, which cuts one
// connection at the moment the test chooses: right after the server carried out a COMMIT (its
// reply is lost on the way), or while it holds COMMIT back (the server's session then waits on,
// its transaction open, until the relay ends). Every other byte passes unchanged.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ServerRelay {
public:
    enum class Cut { AfterCommitDone, WhileCommitHeld };

    // Listens on a free loopback port; throws std::runtime_error when it cannot.
    ServerRelay();
    // Ends every relayed connection (a held session then ends too).
    ~ServerRelay();
    ServerRelay(const ServerRelay&) = delete;
    ServerRelay& operator=(const ServerRelay&) = delete;

    // The next COMMIT a client sends through the relay meets `how`.
    void CutAtNextCommit(Cut how) { m_armed = static_cast<int>(how); }
    // The ODBC connection string of a database reached through the relay, with the password
    // (the password file names the server's own port, not the relay's).
    std::wstring ConnectionStringOf(const std::wstring& database) const;

private:
    struct Link;
    void Accept();
    void ClientToServer(Link& link);
    void ServerToClient(Link& link);

    static constexpr int kDisarmed = -1;
    std::atomic<int> m_armed{kDisarmed};
    std::atomic<bool> m_ending{false};
    unsigned long long m_listener;   // SOCKET
    unsigned short m_port = 0;
    unsigned short m_serverPort = 0;
    std::mutex m_lock;
    std::vector<std::unique_ptr<Link>> m_links;
    std::thread m_acceptor;
};

} // namespace testsupport
