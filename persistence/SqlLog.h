// The SQL command log: the statements of failed saves and the database's last error text,
// appended to SQLCommands.txt beside the host's persistence component for an administrator.
#pragma once
#include "HostInterfaces.h"

// Appends text and an empty line. A file that cannot be opened raises the file exception.
void AppendSqlLog(const CString& text);

// Where the log goes: derived from the registered library path of the persistence component.
CString SqlLogPath();
