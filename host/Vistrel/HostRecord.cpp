// Reading a menu or command from its row and writing it back: the common columns here, the
// class's own through ReadColumns and WriteColumns.
#include "HostRecord.h"
#include "GuidText.h"
#include "HostError.h"

using namespace host;

// Moves a record between its members and its table row. Load and Fields are the two directions,
// and each hands the class's own columns to ReadColumns or WriteColumns. A zero m_intOID means the
// record has no row yet, which decides whether Save inserts or updates and makes Reload and Delete
// do nothing. Those three open their own database connection and run HostTables::Ensure before
// they touch the table.
long HostRecord::LongOf(const FieldValues& row, const wchar_t* column, long current)
{
    const VARIANT* v = row.Find(column);
    // No value given keeps the current one, while NULL is a value and reads as 0: with current 5,
    // a missing column gives 5, NULL gives 0 and the text "12" gives 12.
    if (!v || V_VT(v) == VT_EMPTY)
        return current;
    if (V_VT(v) == VT_NULL)
        return 0;
    _variant_t n;
    if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(v), 0, VT_I4)))
        Fail(DISP_E_TYPEMISMATCH, std::wstring(L"The column ") + column + L" does not hold a number");
    return n.lVal;
}

GUID HostRecord::KeyOf(const FieldValues& row, const wchar_t* column, const GUID& current)
{
    const VARIANT* v = row.Find(column);
    if (!v || V_VT(v) == VT_EMPTY)
        return current;
    if (V_VT(v) == VT_NULL || (V_VT(v) == VT_BSTR && SysStringLen(V_BSTR(v)) == 0))
        return GUID_NULL;
    return GuidOfVariant(*v, column);
}

void HostRecord::SetName(const std::wstring& name)
{
    m_name = name;
    Touch();
}

void HostRecord::AddPersistentRef()
{
    ++m_pRefCount;
    Touch();
}

void HostRecord::ReleasePersistentRef()
{
    // The count stops at 0, and a call made there does not mark the record changed.
    if (m_pRefCount > 0) {
        --m_pRefCount;
        Touch();
    }
}

void HostRecord::Load(const FieldValues& row)
{
    m_intOID = LongOf(row, L"IntOID", m_intOID);
    m_oid = LongOf(row, L"OID", m_oid);
    m_sourceID = LongOf(row, L"SourceID", m_sourceID);
    m_pRefCount = LongOf(row, L"PRefCount", m_pRefCount);
    if (const VARIANT* name = row.Find(L"Name")) {
        _variant_t text;
        if (V_VT(name) == VT_NULL)
            m_name.clear();
        else if (V_VT(name) != VT_EMPTY && SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(name), 0, VT_BSTR)))
            m_name.assign(text.bstrVal, SysStringLen(text.bstrVal));
    }
    ReadColumns(row);
    // Cleared after ReadColumns, so that nothing set while loading leaves the record marked as
    // changed.
    m_modified = false;
}

FieldValues HostRecord::Fields() const
{
    FieldValues row;
    row.Set(L"Name", _variant_t(m_name.c_str()));
    row.Set(L"PRefCount", _variant_t(m_pRefCount));
    if (m_intOID != 0) {
        row.Set(L"IntOID", _variant_t(m_intOID));
        // A stored record without an OID writes its IntOID there: IntOID 12 with OID 0 gives OID
        // 12.
        row.Set(L"OID", _variant_t(m_oid ? m_oid : m_intOID));
        row.Set(L"SourceID", _variant_t(m_sourceID));
    }
    WriteColumns(row);
    return row;
}

void HostRecord::Save()
{
    if (IsStored() && !m_modified)
        return;
    HostDatabase db(kMenuDataSource);
    HostTables::Ensure(db, m_table);
    FieldValues row = Fields();
    if (IsStored()) {
        HostTables::Update(db, m_table, m_intOID, row);
    } else {
        HostTables::Insert(db, m_table, row);
        // Insert puts the new ids into the row it was given, and from here on the record counts as
        // stored.
        m_intOID = LongOf(row, L"IntOID", 0);
        m_oid = LongOf(row, L"OID", 0);
        m_sourceID = LongOf(row, L"SourceID", 0);
    }
    m_modified = false;
    OnSaved(db);
}

void HostRecord::Reload()
{
    if (!IsStored())
        return;
    HostDatabase db(kMenuDataSource);
    HostTables::Ensure(db, m_table);
    auto rows = HostTables::Select(db, m_table, L"IntOID = " + std::to_wstring(m_intOID));
    if (!rows.empty())
        Load(rows.front());
}

void HostRecord::Delete()
{
    if (!IsStored())
        return;
    HostDatabase db(kMenuDataSource);
    HostTables::Ensure(db, m_table);
    HostTables::Delete(db, m_table, m_intOID);
    // Reset only after the deletion went through; the next Save then inserts the record under a
    // new id.
    m_intOID = 0;
    m_oid = 0;
    m_modified = true;
}
