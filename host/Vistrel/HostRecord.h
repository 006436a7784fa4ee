// The persistent state that menus and commands share: the five common columns, a change
// flag and the row they are kept in. Save writes the row of a new record (numbering it) or
// of a changed one; an unchanged stored record is not written again.
#pragma once
#include "FieldValues.h"
#include "HostError.h"
#include "HostTables.h"
#include <string>

class HostRecord {
public:
    explicit HostRecord(const HostTable& table) : m_table(table) {}
    virtual ~HostRecord() = default;

    const HostTable& Table() const { return m_table; }
    long IntOID() const { return m_intOID; }
    void SetIntOID(long id) { m_intOID = id; }
    long SourceID() const { return m_sourceID; }
    long OID() const { return m_oid; }
    const std::wstring& Name() const { return m_name; }
    void SetName(const std::wstring& name);
    long PRefCount() const { return m_pRefCount; }
    void AddPersistentRef();
    void ReleasePersistentRef();
    bool IsModified() const { return m_modified; }
    bool IsStored() const { return m_intOID != 0; }

    // Takes every column of a row (a missing column keeps its value; NULL reads as empty).
    void Load(const host::FieldValues& row);
    // Every column, as a row to write.
    host::FieldValues Fields() const;

    void Save();
    // Reads the row again; a record whose row is gone stays as it is.
    void Reload();
    // Deletes the row and the record's links; the record is new again afterwards.
    void Delete();

protected:
    void Touch() { m_modified = true; }

    // The properties' call shell: Get copies a value out, Set stores one and marks the record
    // changed.
    template <class Value>
    static HRESULT Get(const wchar_t* where, REFIID iid, Value* out, const Value& value)
    {
        return host::ComCall(where, iid, [&] {
            host::CheckOut(out);
            *out = value;
        });
    }
    template <class Value>
    HRESULT Set(const wchar_t* where, REFIID iid, Value& field, const Value& value)
    {
        return host::ComCall(where, iid, [&] {
            field = value;
            Touch();
        });
    }
    virtual void ReadColumns(const host::FieldValues& row) = 0;
    virtual void WriteColumns(host::FieldValues& row) const = 0;
    // Runs after a save, on the database it went to (a menu writes its waiting links).
    virtual void OnSaved(host::HostDatabase&) {}

    static long LongOf(const host::FieldValues& row, const wchar_t* column, long current);
    static GUID KeyOf(const host::FieldValues& row, const wchar_t* column, const GUID& current);

private:
    const HostTable& m_table;
    long m_intOID = 0;
    long m_oid = 0;
    long m_sourceID = 0;
    long m_pRefCount = 0;
    std::wstring m_name;
    bool m_modified = false;
};
