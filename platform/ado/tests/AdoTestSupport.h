// What the provider's tests share: a fresh database file, a connection created by CLSID as
// the persistence code creates it, and the outcome of a call that may raise a COM error.
#pragma once
#include "AdoTestSwitches.h"
#include "AdoInterfaces_ptr.h"
#include <ComFailure.h>
#include <gtest/gtest.h>
#include <string>

// ADO's CLSIDs, which the provider's registration takes over.
const CLSID kConnectionClsid = {0x00000514, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};
const CLSID kRecordsetClsid = {0x00000535, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x6D, 0x2E, 0xA4}};

// A path in the temporary folder, with no database left from an earlier run (the pool's kept
// connections, which hold their files, are closed first).
inline std::wstring FreshDatabase(const wchar_t* name)
{
    AdoTestSwitches().ClosePool();
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    const std::wstring path = std::wstring(dir) + name;
    for (const wchar_t* suffix : {L"", L"-wal", L"-shm"})
        DeleteFileW((path + suffix).c_str());
    return path;
}

inline _ConnectionPtr OpenConnection(const std::wstring& path)
{
    _ConnectionPtr connection(kConnectionClsid, nullptr, CLSCTX_ALL);
    connection->Open(_bstr_t((L"Data Source=" + path).c_str()), _bstr_t(L""), _bstr_t(L""), -1);
    return connection;
}

inline void Exec(const _ConnectionPtr& connection, const wchar_t* sql)
{
    connection->Execute(_bstr_t(sql), nullptr, 1);
}

// Opens a recordset the way the persistence code does: a new Recordset object, the statement
// as text, the connection's IUnknown as the active connection.
inline _RecordsetPtr Query(const _ConnectionPtr& connection, const wchar_t* sql, long cursor = -1,
                           long lock = -1, long options = 1)
{
    _RecordsetPtr rs(kRecordsetClsid, nullptr, CLSCTX_ALL);
    rs->Open(_variant_t(sql), _variant_t(static_cast<IUnknown*>(connection.GetUnknown())), cursor, lock, options);
    return rs;
}

inline _variant_t Value(const _RecordsetPtr& rs, const wchar_t* field)
{
    return rs->get_Fields()->get_Item(_variant_t(field))->get_Value();
}

// An HRESULT written as its hexadecimal digits.
constexpr HRESULT Code(unsigned long value)
{
    return static_cast<HRESULT>(value);
}

// The HRESULT of a call and the description of its COM error information.
using Outcome = testsupport::Failure;

template <class Call>
Outcome Try(Call&& call)
{
    return testsupport::FailureOf(call);
}

inline long ErrorCount(const _ConnectionPtr& connection)
{
    return connection->get_Errors()->get_Count();
}
