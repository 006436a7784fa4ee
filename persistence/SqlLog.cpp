// The SQL command log beside the host's persistence component.
#include "SqlLog.h"
#include "PersistenceSqlText.h"
#include "RegistryKey.h"
#include "TypeLibPlatform.h"

namespace {

const char kComponentTypeLib[] = "TypeLib\\{36EB57D7-C994-11D3-97D9-0000E847A92C}\\1.0\\0\\" TYPELIB_PLATFORM;
const char kFallbackPath[] = "c:\\SQLCommands.txt";

} // namespace

CString SqlLogPath()
{
    CString path;
    RegistryKey key;
    if (key.Open(HKEY_CLASSES_ROOT, kComponentTypeLib)) {
        key.ReadString(nullptr, path);
        path.MakeLower();
        if (ReplaceAllText(path, "durvance.dll", "SQLCommands.txt") != 0) {
            // A short or separate library name: put the log beside it, never into it.
            const int slash = path.ReverseFind('\\');
            path = slash >= 0 ? path.Left(slash + 1) + "SQLCommands.txt" : CString();
        }
        key.Close();
    }
    if (path.GetLength() < 5)
        path = kFallbackPath;
    return path;
}

void AppendSqlLog(const CString& text)
{
    // Text mode writes every line feed as carriage return and line feed.
    CStdioFile file(SqlLogPath(), CFile::modeCreate | CFile::modeNoTruncate |
                                      CFile::modeReadWrite | CFile::shareExclusive |
                                      CFile::typeText);
    file.SeekToEnd();
    file.WriteString(text);
    file.WriteString("\r\n\r\n");
    file.Close();
}
