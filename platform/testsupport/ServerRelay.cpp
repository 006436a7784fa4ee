// The loopback relay that cuts a connection to the private server at a COMMIT: see ServerRelay.h.
#include "ServerRelay.h"
#include "ServerDatabase.h"
#include <winsock2.h>
#include <windows.h>
#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace testsupport {

struct ServerRelay::Link {
    SOCKET client = INVALID_SOCKET;
    SOCKET server = INVALID_SOCKET;
    std::atomic<bool> cutOnReply{false};   // COMMIT went on: the server's reply ends the link
    std::atomic<bool> closed{false};       // the relay closed both sockets: touch them no more
    std::thread up, down;
};

namespace {

// The server's port, as test.sh names its address ("127.0.0.1:port").
unsigned short ServerPort()
{
    const std::wstring address = EnvironmentText(L"PGSERVER_ADDRESS");
    return static_cast<unsigned short>(std::stoul(address.substr(address.rfind(L':') + 1)));
}

sockaddr_in Loopback(unsigned short port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

SOCKET ConnectTo(unsigned short port)
{
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(port);
    if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    return s;
}

bool SendAll(SOCKET s, const char* data, int size)
{
    for (int sent = 0; sent < size;) {
        const int n = send(s, data + sent, size - sent, 0);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

bool HoldsCommit(const char* data, int size)
{
    static const char kCommit[] = "COMMIT";
    return std::search(data, data + size, kCommit, kCommit + sizeof kCommit - 1) != data + size;
}

} // namespace

ServerRelay::ServerRelay() : m_listener(INVALID_SOCKET), m_serverPort(ServerPort())
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        throw std::runtime_error("no sockets");
    const SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = Loopback(0);
    int length = sizeof address;
    if (listener == INVALID_SOCKET || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener != INVALID_SOCKET)
            closesocket(listener);
        WSACleanup();
        throw std::runtime_error("the relay cannot listen");
    }
    m_listener = listener;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { Accept(); });
}

ServerRelay::~ServerRelay()
{
    // A connection of our own wakes the acceptor, which then finds the relay ending.
    m_ending = true;
    const SOCKET wake = ConnectTo(m_port);
    m_acceptor.join();
    if (wake != INVALID_SOCKET)
        closesocket(wake);
    closesocket(static_cast<SOCKET>(m_listener));
    // Closing a socket ends a receive that waits on it (shutting it down does not, under Wine).
    for (auto& link : m_links) {
        link->closed = true;
        closesocket(link->client);
        closesocket(link->server);
        link->up.join();
        link->down.join();
    }
    WSACleanup();
}

void ServerRelay::Accept()
{
    for (;;) {
        const SOCKET client = accept(static_cast<SOCKET>(m_listener), nullptr, nullptr);
        if (client == INVALID_SOCKET)
            return;
        if (m_ending) {
            closesocket(client);
            return;
        }
        auto link = std::make_unique<Link>();
        link->client = client;
        link->server = ConnectTo(m_serverPort);
        if (link->server == INVALID_SOCKET) {
            closesocket(client);
            continue;
        }
        Link& l = *link;
        l.up = std::thread([this, &l] { ClientToServer(l); });
        l.down = std::thread([this, &l] { ServerToClient(l); });
        std::lock_guard<std::mutex> hold(m_lock);
        m_links.push_back(std::move(link));
    }
}

void ServerRelay::ClientToServer(Link& link)
{
    char buffer[16384];
    for (;;) {
        const int n = recv(link.client, buffer, sizeof buffer, 0);
        if (link.closed)
            return;
        if (n > 0 && m_armed != kDisarmed && HoldsCommit(buffer, n)) {
            const int how = m_armed.exchange(kDisarmed);
            if (how == static_cast<int>(Cut::WhileCommitHeld)) {
                // The client loses the link; the server's session waits for what never comes.
                shutdown(link.client, SD_BOTH);
                return;
            }
            if (how == static_cast<int>(Cut::AfterCommitDone))
                link.cutOnReply = true;
        }
        if (n <= 0 || !SendAll(link.server, buffer, n)) {
            shutdown(link.server, SD_BOTH);
            return;
        }
    }
}

void ServerRelay::ServerToClient(Link& link)
{
    char buffer[16384];
    for (;;) {
        const int n = recv(link.server, buffer, sizeof buffer, 0);
        if (link.closed)
            return;
        // The reply to COMMIT means the server has carried it out: the client never gets it.
        if (n <= 0 || link.cutOnReply || !SendAll(link.client, buffer, n)) {
            shutdown(link.client, SD_BOTH);
            shutdown(link.server, SD_BOTH);
            return;
        }
    }
}

std::wstring ServerRelay::ConnectionStringOf(const std::wstring& database) const
{
    // The password file: "host:port:database:user:password" a line, under a Unix path.
    const std::wstring unixPath = EnvironmentText(L"PGPASSFILE");
    std::string file = "Z:" + std::string(unixPath.begin(), unixPath.end());
    std::replace(file.begin(), file.end(), '/', '\\');
    const std::wstring user = EnvironmentText(L"PGSERVER_USER");
    const std::string head =
        "127.0.0.1:" + std::to_string(m_serverPort) + ":*:" + std::string(user.begin(), user.end()) + ":";
    std::ifstream in(file);
    std::string line, password;
    while (std::getline(in, line))
        if (line.compare(0, head.size(), head) == 0)
            password = line.substr(head.size());
    return L"Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=" + std::to_wstring(m_port) + L";Database=" + database +
           L";Uid=" + user + L";Pwd=" + std::wstring(password.begin(), password.end()) + L";";
}

} // namespace testsupport
