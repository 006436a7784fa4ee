// The Options of Connection.Execute and Recordset.Open: the command type in the low bits,
// execution flags above them; -1 leaves every choice to the provider.
#pragma once
#include "SqlTranslator.h"
#include "Utf8.h"
#include <string>

// The statement a command's text stands for: a table's name (adCmdTable, adCmdTableDirect)
// opens the whole table; any other text is the statement itself.
inline std::wstring CommandStatement(const std::wstring& text, long options)
{
    constexpr long kCmdTable = 2;
    constexpr long kCmdTableDirect = 512;
    if (options != -1 && (options & (kCmdTable | kCmdTableDirect)))
        return adosqlite::FromUtf8(adosqlite::SqlTranslator::SelectAllFrom(adosqlite::ToUtf8(text)));
    return text;
}
