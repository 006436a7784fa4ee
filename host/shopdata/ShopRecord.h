// One row of a shop table held by a business object: every column by name, a change flag,
// and the row it is kept in. Save writes a new record (numbering it) or a changed one; on a
// write-through table a stored record writes each change at once.
#pragma once
#include "ShopTable.h"
#include <string>

namespace shop {

// A stored number read as a double: text in the C locale (never with the user's separators),
// NULL or empty as 0. False when the value is no number.
bool StoredReal(const VARIANT& value, double* real);

class ShopRecord {
public:
    explicit ShopRecord(const ShopTable& table);
    virtual ~ShopRecord() = default;

    const ShopTable& Table() const { return m_table; }
    long IntOID() const { return Long(L"IntOID"); }
    void SetIntOID(long id);
    long OID() const { return Long(L"OID"); }
    long SourceID() const { return Long(L"SourceID"); }
    std::wstring Name() const { return Text(L"Name"); }
    void SetName(const std::wstring& name) { Put(L"Name", _variant_t(name.c_str())); }
    long PRefCount() const { return Long(L"PRefCount"); }
    void AddPersistentRef();
    void ReleasePersistentRef();
    bool IsModified() const { return m_modified; }
    bool IsStored() const { return IntOID() != 0; }

    long Long(const wchar_t* column) const;
    double Real(const wchar_t* column) const;
    std::wstring Text(const wchar_t* column) const;
    GUID Key(const wchar_t* column) const;
    // A new value of a column of the table (a key column takes a GUID as braced text or key).
    void Put(const wchar_t* column, const _variant_t& value);
    void PutKey(const wchar_t* column, const GUID& key);

    // Takes every column of a row (a missing column keeps its value; NULL reads as empty).
    void Load(const host::FieldValues& row);
    // Puts back values taken from Fields() earlier, and whether they were saved.
    void Restore(const host::FieldValues& values, bool modified);
    const host::FieldValues& Fields() const { return m_values; }

    void Save();
    // Reads the row again; a record whose row is gone stays as it is.
    void Reload();
    // Deletes the row; the record is new again afterwards.
    void Delete();
    // Deletes the row only, inside the caller's transaction (a dependent of a deleted record);
    // ForgetDeletedRow makes the record new once that transaction committed, and puts it back
    // as it was if a transaction around that one rolls back later.
    void DeleteRow(host::HostDatabase& db);
    void ForgetDeletedRow();
    // Makes the record new: its row is gone, or was never kept.
    void ForgetRow();

protected:
    // Run after a save and before a delete, on the database and inside the transaction
    // concerned; then after a failed save, and after a delete (done or failed).
    virtual void OnSaved(host::HostDatabase&, bool /*inserted*/) {}
    virtual void OnSaveFailed(bool /*inserted*/) {}
    virtual void OnDeleting(host::HostDatabase&) {}
    virtual void OnDeleted(bool /*done*/) {}
    // The record is about to lose its row's ids.
    virtual void OnForgetting() {}
    // The record holds what its row holds: it was read, or saved and committed.
    virtual void OnStored() {}
    // A counter several tills take numbers from: an update writes the row only while its
    // stored counter is still the value this record read or stored last (see UpdateStoredRow).
    void GuardCounter(const wchar_t* column) { m_guardedCounter = column; }
    // The COM object that keeps the record alive while a change waits for its transaction's
    // outcome; none: the change is not put back when that transaction rolls back.
    virtual IUnknown* Holder() { return nullptr; }
    // The values were put back as they were before a change that did not last.
    virtual void OnRestored() {}

private:
    // A write-through change: the value goes to the row at once, and back out of the record
    // when the write fails or the transaction it is part of rolls back.
    void WriteThrough(const wchar_t* column, const _variant_t& value);
    // The values before a change are put back if the open transaction rolls back.
    void PutBackIfRolledBack(const host::FieldValues& before, bool modified);
    void ClearIds();
    const VARIANT* Value(const wchar_t* column) const;
    // The record holds its row: the guarded counter's value is noted, then OnStored runs.
    void Stored();
    // What the stored row must still hold for an update to write it.
    std::wstring UpdateCondition() const;
    const ShopTable& m_table;
    host::FieldValues m_values;
    bool m_modified = true;
    const wchar_t* m_guardedCounter = nullptr;
    long m_storedCounter = 0;
};

} // namespace shop
