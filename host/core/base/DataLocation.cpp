// The checks that keep a connection's name and location from steering its database anywhere
// else, the folder and file they lead to, and the connection strings of files and servers.
#include "DataLocation.h"
#include "HostError.h"
#include "SqlText.h"
#include <windows.h>
#include <vector>

namespace host {

namespace {

// Plain ranges instead of the locale's classification, so accented and other non-ASCII letters are
// refused everywhere this is used.
bool IsAsciiAlnum(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
}

bool IsDeviceName(const std::wstring& segment)
{
    // The part before the first dot decides: "nul.sqlite" is the NUL device too.
    std::wstring base = UpperAscii(segment.substr(0, segment.find(L'.')));
    // Blanks before the dot do not count for Windows either, so "nul .txt" is still the device.
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    static const wchar_t* const fixed[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* f : fixed)
        if (base == f)
            return true;
    // COM and LPT followed by one digit, such as "com1" or "LPT9.log". "COM10" has five characters
    // and is an ordinary name.
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
        base[3] >= L'0' && base[3] <= L'9')
        return true;
    return false;
}

[[noreturn]] void BadLocation(const std::wstring& location, const wchar_t* why)
{
    Fail(E_INVALIDARG, L"The location \"" + location + L"\" is not usable: " + why);
}

// Keeps empty parts, so a doubled or final backslash shows up as an empty segment that
// CheckSegment can refuse: "a\\b" gives "a", "" and "b". The result has at least one part, even
// for an empty string.
std::vector<std::wstring> Split(const std::wstring& s)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(L'\\', start);
        parts.push_back(s.substr(start, p == std::wstring::npos ? std::wstring::npos : p - start));
        if (p == std::wstring::npos)
            break;
        start = p + 1;
    }
    return parts;
}

void CheckSegment(const std::wstring& location, const std::wstring& seg)
{
    if (seg.empty())
        BadLocation(location, L"it has an empty folder name");
    if (seg == L"." || seg == L"..")
        BadLocation(location, L"\".\" and \"..\" are not allowed");
    // Besides the characters Windows forbids, the semicolon is refused because it would end the
    // file name inside a connection string, where FileOfConnectionString splits.
    for (wchar_t c : seg)
        if (c < 0x20 || wcschr(L"<>:\"/|?*;", c))
            BadLocation(location, L"it holds a character that a folder name cannot have");
    // Windows drops dots and blanks at the end of a name, so "shop." and "shop" would be two
    // locations for one folder.
    if (seg.back() == L'.' || seg.back() == L' ')
        BadLocation(location, L"a folder name ends in a dot or a blank");
    if (IsDeviceName(seg))
        BadLocation(location, L"it names a device");
}

bool IsServerPart(const std::wstring& s, bool host)
{
    if (s.empty() || s.size() > 63)
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        wchar_t c = s[i];
        bool inner = i > 0 && i + 1 < s.size();
        if (!(IsAsciiAlnum(c) || c == L'-' || c == L'_' || (host && c == L'.' && inner)))
            return false;
    }
    return s.find(L"..") == std::wstring::npos && !IsDeviceName(s);
}

// Removes one backslash only. In "C:\data\\" one stays behind, and the segment check then refuses
// the empty name.
std::wstring StripFinalSlash(const std::wstring& s)
{
    return s.size() > 1 && s.back() == L'\\' ? s.substr(0, s.size() - 1) : s;
}

} // namespace

// The name becomes both a registry key and a file name, so it may hold no dot, blank or path
// separator and may not be a device.
void RequireConnectionName(const std::wstring& name)
{
    bool ok = !name.empty() && name.size() <= 64 && !IsDeviceName(name);
    for (wchar_t c : name)
        ok = ok && (IsAsciiAlnum(c) || c == L'_' || c == L'-');
    if (!ok)
        Fail(E_INVALIDARG, L"\"" + name +
                               L"\" is not a valid data connection name (1 to 64 of A-Z, a-z, 0-9, _ and -)");
}

// Leads a location to a folder without a final backslash. An empty location or "\" means the data
// folder, a drive or network path is checked and used as it is, and a server name becomes a folder
// below the data folder. Anything else fails; no relative path gets through.
std::wstring DatabaseFolder(const std::wstring& location, const std::wstring& dataFolder)
{
    if (location.empty() || location == L"\\")
        return StripFinalSlash(dataFolder);

    wchar_t d = location[0];
    bool drive = location.size() >= 3 && ((d >= L'A' && d <= L'Z') || (d >= L'a' && d <= L'z')) &&
                 location[1] == L':' && location[2] == L'\\';
    bool unc = location.size() > 2 && location[0] == L'\\' && location[1] == L'\\';
    if (drive || unc) {
        // "C:\" gives "C:", to which DatabaseFile adds "\name.sqlite". It returns early because
        // the rest after the drive is empty and would fail the segment check.
        if (drive && location.size() == 3)
            return location.substr(0, 2); // a drive's root folder
        std::wstring path = StripFinalSlash(location);
        // Skips "C:\" or the two leading backslashes, which would otherwise count as empty
        // segments.
        std::wstring rest = path.substr(drive ? 3 : 2);
        std::vector<std::wstring> segs = Split(rest);
        if (unc && segs.size() < 2)
            BadLocation(location, L"a network path needs a server and a share");
        for (const std::wstring& seg : segs)
            CheckSegment(location, seg);
        return path;
    }

    std::vector<std::wstring> parts = Split(location);
    if (parts.size() <= 2) {
        std::wstring hostName = parts[0];
        // Both usual spellings of this machine become "local", since neither the brackets nor a
        // lone dot would pass IsServerPart.
        if (hostName == L"(local)" || hostName == L".")
            hostName = L"local";
        bool ok = IsServerPart(hostName, true) && (parts.size() == 1 || IsServerPart(parts[1], false));
        if (ok) {
            // For example "Till1\SQL" leads to "Servers\till1\sql" under the data folder. Lower
            // case makes all spellings of one server share a folder.
            std::wstring folder = StripFinalSlash(dataFolder) + L"\\Servers\\" + LowerAscii(hostName);
            if (parts.size() == 2)
                folder += L"\\" + LowerAscii(parts[1]);
            return folder;
        }
    }
    BadLocation(location, L"it is neither an absolute folder nor a server name");
}

namespace {

// May not begin with a digit, and holds nothing that would need quoting in a connection string.
bool IsSqlName(const std::wstring& s)
{
    if (s.empty() || s.size() > 63 || (s[0] >= L'0' && s[0] <= L'9'))
        return false;
    for (wchar_t c : s)
        if (!IsAsciiAlnum(c) && c != L'_')
            return false;
    return true;
}

} // namespace

// Splits [user@]host:port/database, so "shop@db:5432/sales" gives user "shop", host "db", port
// "5432" and database "sales". Without a slash it returns false and the location may still be a
// folder; with one it must be a complete server location, or the call fails.
bool ParseServerLocation(const std::wstring& location, ServerLocation& out)
{
    // The slash can decide between the two because CheckSegment does not allow it in a folder
    // name.
    const size_t slash = location.find(L'/');
    if (slash == std::wstring::npos)
        return false;
    std::wstring server = location.substr(0, slash);
    ServerLocation parsed;
    parsed.database = location.substr(slash + 1);
    // The user is optional and stays empty without "@". An "@" with nothing before it is refused,
    // as an empty name is no SQL name.
    const size_t at = server.find(L'@');
    if (at != std::wstring::npos) {
        parsed.user = server.substr(0, at);
        server = server.substr(at + 1);
        if (!IsSqlName(parsed.user))
            BadLocation(location, L"the user name is not 1 to 63 of A-Z, a-z, 0-9 and _");
    }
    const size_t colon = server.rfind(L':');
    if (colon == std::wstring::npos)
        BadLocation(location, L"a server location is [user@]host:port/database");
    parsed.host = server.substr(0, colon);
    parsed.port = server.substr(colon + 1);
    if (!IsServerPart(parsed.host, true))
        BadLocation(location, L"the server's host name is not valid");
    // Five digits are enough for 65535, and the range check below refuses the rest, such as 0 or
    // 70000.
    bool portOk = !parsed.port.empty() && parsed.port.size() <= 5;
    long port = 0;
    for (wchar_t c : parsed.port) {
        portOk = portOk && c >= L'0' && c <= L'9';
        port = port * 10 + (c - L'0');
    }
    if (!portOk || port < 1 || port > 65535)
        BadLocation(location, L"the port is not a number from 1 to 65535");
    if (!IsSqlName(parsed.database))
        BadLocation(location, L"the database name is not 1 to 63 of A-Z, a-z, 0-9 and _");
    // Written only after every check has passed, so a caller's value stays unchanged when the call
    // fails or returns false.
    out = parsed;
    return true;
}

std::wstring ConnectionStringOf(const std::wstring& file)
{
    return L"Data Source=" + file;
}

// Goes through the parts between semicolons and returns what follows the first "data source=", in
// any letter case and after leading blanks. Text without such a part gives an empty string.
std::wstring FileOfConnectionString(const std::wstring& text)
{
    // Only strings this host writes are read here: "Data Source=<file>", a file without ";".
    const std::wstring key = L"data source=";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L';', at);
        std::wstring part = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        size_t b = part.find_first_not_of(L' ');
        if (b != std::wstring::npos && part.size() - b >= key.size()) {
            // Only this copy is put in lower case; the file name is cut from the original part and
            // keeps its spelling.
            std::wstring head = part.substr(b, key.size());
            for (wchar_t& c : head)
                if (c >= L'A' && c <= L'Z')
                    c = static_cast<wchar_t>(c - L'A' + L'a');
            if (head == key)
                return part.substr(b + key.size());
        }
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    return L"";
}

// The parts are joined without escaping, so the argument has to come from ParseServerLocation,
// whose checks let no semicolon or brace into them.
std::wstring ServerConnectionString(const ServerLocation& server)
{
    std::wstring text = L"Driver={PostgreSQL Unicode};Server=" + server.host + L";Port=" + server.port +
                        L";Database=" + server.database + L";";
    if (!server.user.empty())
        text += L"Uid=" + server.user + L";";
    return text;
}

// Creates the missing folders one after the other from the top, because CreateDirectoryW makes
// only the last one of a path. A folder that is there already counts as success.
void CreateFolders(const std::wstring& folder)
{
    // The drive ("C:") or the share ("\\server\share") at the start must exist already.
    bool unc = folder.compare(0, 2, L"\\\\") == 0;
    size_t server = unc ? folder.find(L'\\', 2) : 0;
    if (server == std::wstring::npos)
        return;
    size_t root = folder.find(L'\\', unc ? server + 1 : 0);
    if (root == std::wstring::npos)
        return;
    // For "C:\a\b" the prefixes are "C:\a" and then, when no backslash is left, the whole path,
    // after which the loop ends.
    for (size_t at = folder.find(L'\\', root + 1);; at = folder.find(L'\\', at + 1)) {
        std::wstring prefix = folder.substr(0, at);
        if (!CreateDirectoryW(prefix.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            Fail(HRESULT_FROM_WIN32(GetLastError()), L"The folder \"" + prefix + L"\" cannot be created");
        if (at == std::wstring::npos)
            break;
    }
}

// The name is checked again here because it goes straight into the path. Its lower-case form gives
// one file for all spellings.
std::wstring DatabaseFile(const std::wstring& location, const std::wstring& name,
                          const std::wstring& dataFolder)
{
    RequireConnectionName(name);
    std::wstring file = DatabaseFolder(location, dataFolder) + L"\\" + LowerAscii(name) + L".sqlite";
    // MAX_PATH counts the closing null character, so the path itself may have at most 259
    // characters.
    if (file.size() >= MAX_PATH)
        Fail(E_INVALIDARG, L"The database path \"" + file + L"\" is too long");
    return file;
}

} // namespace host
