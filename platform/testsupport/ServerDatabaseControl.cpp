// ServerDatabase's control of the server itself: apart from the databases because it runs the
// Unix side's shell. Wine starts a Unix program but does not let a Windows process wait for it,
// so the script reports back over a loopback connection that this process listens on: the
// connection ends when the script has.
#include "ServerDatabase.h"
#include <winsock2.h>
#include <windows.h>
#include <cstdlib>

namespace testsupport {

namespace {

// A bound on a script that never reports: a failure to say, not a wait to rely on.
const long kLongestScriptSeconds = 180;

bool Readable(SOCKET s)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval bound = {kLongestScriptSeconds, 0};
    return select(0, &set, nullptr, nullptr, &bound) == 1;
}

class Listener {
public:
    Listener()
    {
        WSADATA data;
        m_started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        m_socket = m_started ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (m_socket == INVALID_SOCKET || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_socket, 1) != 0 || getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        if (m_started)
            WSACleanup();
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    unsigned short Port() const { return m_port; }

    // Everything the first caller sends, up to its end; false when none called or it broke off.
    bool Receive(std::string& text)
    {
        if (!Readable(m_socket))
            return false;
        const SOCKET peer = accept(m_socket, nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            return false;
        char buffer[4096];
        int n = 0;
        while (Readable(peer) && (n = recv(peer, buffer, sizeof buffer, 0)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        closesocket(peer);
        return n == 0;
    }

private:
    bool m_started = false;
    SOCKET m_socket = INVALID_SOCKET;
    unsigned short m_port = 0;
};

} // namespace

bool ServerDatabase::Control(const char* command, std::string* output)
{
    std::string ignored;
    std::string& text = output ? *output : ignored;
    text.clear();
    const std::wstring script = EnvironmentText(L"PGSERVER_SCRIPT"), tree = EnvironmentText(L"PGSERVER_TREE");
    if (script.empty() || tree.empty()) {
        text = "PGSERVER_SCRIPT and PGSERVER_TREE are not set (scripts/env.sh sets them beside PGSERVER_ADDRESS)";
        return false;
    }
    Listener listener;
    if (!listener.Port()) {
        text = "no loopback port to hear the script on";
        return false;
    }
    // The script's output and its exit status go to this process's port; bash closes the
    // connection when the group has run.
    std::wstring line = L"/bin/bash -c \"{ bash \\\"$0\\\" $1 \\\"$2\\\"; echo pgserver-exit $?; } "
                        L">/dev/tcp/127.0.0.1/$3 2>&1\" \"" +
                        script + L"\" " + std::wstring(command, command + strlen(command)) + L" \"" + tree + L"\" " +
                        std::to_wstring(listener.Port());
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        text = "the shell cannot be started (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    if (!listener.Receive(text)) {
        text += "\n(the script did not report its end)";
        return false;
    }
    const size_t status = text.rfind("pgserver-exit ");
    return status != std::string::npos && std::atoi(text.c_str() + status + 14) == 0;
}

} // namespace testsupport
