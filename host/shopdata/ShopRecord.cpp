// Reading and writing a record's columns, and its Save, Reload and Delete, each in one
// transaction with what goes with the row.
#include "ShopRecord.h"
#include "GuidText.h"
#include "HostError.h"
#include "ShopTransaction.h"
#include <BestEffort.h>

using namespace host;

namespace shop {

namespace {

const wchar_t* const kCommon[] = {L"OID", L"SourceID", L"IntOID", L"Name", L"PRefCount"};

// A stored record's values before a change that waits for its transaction's outcome.
struct ValuesBefore {
    ShopRecord* record;
    IUnknown* holder;   // keeps the record alive meanwhile
    FieldValues values;
    bool modified;
};

// Runs where nothing may leave (a commit already made, a rollback): a record that cannot be
// put back keeps the values of the change.
void PutBackOnRollback(void* context, bool rolledBack)
{
    ValuesBefore* before = static_cast<ValuesBefore*>(context);
    if (rolledBack)
        BestEffort(Dropped::InTeardown, [&] { before->record->Restore(before->values, before->modified); });
    before->holder->Release();
    delete before;
}

_variant_t DefaultOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Number: return _variant_t(0L);
    case ColumnKind::Real: return _variant_t(0.0);
    default: return _variant_t(L"");
    }
}

} // namespace

ShopRecord::ShopRecord(const ShopTable& table) : m_table(table)
{
    m_values.Reserve(5 + table.columns.size());
    for (const wchar_t* c : kCommon)
        m_values.Set(c, c == kCommon[3] ? _variant_t(L"") : _variant_t(0L));
    for (const ShopColumn& c : table.columns)
        m_values.Set(c.name, DefaultOf(c.kind));
}

const VARIANT* ShopRecord::Value(const wchar_t* column) const
{
    const VARIANT* v = m_values.Find(column);
    if (!v)
        Fail(E_INVALIDARG, std::wstring(L"The table ") + m_table.name + L" has no column " + column);
    return v;
}

long ShopRecord::Long(const wchar_t* column) const
{
    const VARIANT* v = Value(column);
    if (V_VT(v) == VT_NULL || V_VT(v) == VT_EMPTY)
        return 0;
    if (V_VT(v) == VT_I4)
        return V_I4(v);
    _variant_t n;
    if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(v), 0, VT_I4)))
        Fail(DISP_E_TYPEMISMATCH, std::wstring(L"The column ") + column + L" does not hold a whole number");
    return n.lVal;
}

bool StoredReal(const VARIANT& value, double* real)
{
    *real = 0.0;
    if (V_VT(&value) == VT_NULL || V_VT(&value) == VT_EMPTY)
        return true;
    if (V_VT(&value) == VT_R8) {
        *real = V_R8(&value);
        return true;
    }
    if (V_VT(&value) == VT_BSTR) {
        *real = wcstod(V_BSTR(&value) ? V_BSTR(&value) : L"", nullptr);
        return true;
    }
    _variant_t n;
    if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(&value), 0, VT_R8)))
        return false;
    *real = n.dblVal;
    return true;
}

double ShopRecord::Real(const wchar_t* column) const
{
    double real = 0.0;
    if (!StoredReal(*Value(column), &real))
        Fail(DISP_E_TYPEMISMATCH, std::wstring(L"The column ") + column + L" does not hold a number");
    return real;
}

std::wstring ShopRecord::Text(const wchar_t* column) const
{
    const VARIANT* v = Value(column);
    if (V_VT(v) == VT_NULL || V_VT(v) == VT_EMPTY)
        return std::wstring();
    if (V_VT(v) == VT_BSTR)
        return V_BSTR(v) ? std::wstring(V_BSTR(v), SysStringLen(V_BSTR(v))) : std::wstring();
    _variant_t t;
    if (FAILED(VariantChangeType(&t, const_cast<VARIANT*>(v), 0, VT_BSTR)))
        Fail(DISP_E_TYPEMISMATCH, std::wstring(L"The column ") + column + L" does not hold text");
    return std::wstring(t.bstrVal, SysStringLen(t.bstrVal));
}

GUID ShopRecord::Key(const wchar_t* column) const
{
    std::wstring text = Text(column);
    GUID g = GUID_NULL;
    if (!text.empty() && !ParseGuidText(text, g))
        Fail(E_UNEXPECTED, std::wstring(L"The column ") + column + L" does not hold a GUID key");
    return g;
}

void ShopRecord::SetIntOID(long id)
{
    m_values.Set(L"IntOID", _variant_t(id));
}

void ShopRecord::Put(const wchar_t* column, const _variant_t& value)
{
    Value(column);  // the column must exist
    const ShopColumn* c = m_table.Find(column);
    if (c && c->kind == ColumnKind::Key && V_VT(&value) != VT_NULL && V_VT(&value) != VT_EMPTY &&
        !(V_VT(&value) == VT_BSTR && SysStringLen(V_BSTR(&value)) == 0)) {
        PutKey(column, GuidOfVariant(value, column));
        return;
    }
    if (m_table.writeThrough && IsStored()) {
        WriteThrough(column, value);
        return;
    }
    m_values.Set(column, value);
    m_modified = true;
}

void ShopRecord::PutKey(const wchar_t* column, const GUID& key)
{
    const _variant_t text(InlineIsEqualGUID(key, GUID_NULL) ? L"" : KeyText(key).c_str());
    if (m_table.writeThrough && IsStored()) {
        WriteThrough(column, text);
        return;
    }
    m_values.Set(column, text);
    m_modified = true;
}

void ShopRecord::WriteThrough(const wchar_t* column, const _variant_t& value)
{
    const FieldValues before = m_values;
    const bool modified = m_modified;
    m_values.Set(column, value);
    m_modified = true;
    try {
        Save();
    } catch (...) {
        Restore(before, modified);
        throw;
    }
    PutBackIfRolledBack(before, modified);
}

// Kept only if the enclosing transaction commits: a rollback puts the values back.
void ShopRecord::PutBackIfRolledBack(const FieldValues& before, bool modified)
{
    IUnknown* holder = ShopTransaction::Active() ? Holder() : nullptr;
    if (!holder)
        return;
    ValuesBefore* pending = new ValuesBefore{this, holder, before, modified};
    holder->AddRef();
    ShopTransaction::AtEnd(PutBackOnRollback, pending);
}

void ShopRecord::AddPersistentRef()
{
    Put(L"PRefCount", _variant_t(PRefCount() + 1));
}

void ShopRecord::ReleasePersistentRef()
{
    if (PRefCount() > 0)
        Put(L"PRefCount", _variant_t(PRefCount() - 1));
}

void ShopRecord::Load(const FieldValues& row)
{
    for (size_t i = 0; i < row.Count(); ++i)
        if (m_values.Find(row.NameAt(i)))
            m_values.Set(row.NameAt(i), row.ValueAt(i));
    m_modified = false;
    Stored();
}

void ShopRecord::Stored()
{
    if (m_guardedCounter)
        m_storedCounter = Long(m_guardedCounter);
    OnStored();
}

std::wstring ShopRecord::UpdateCondition() const
{
    return m_guardedCounter ? std::wstring(m_guardedCounter) + L" = " + std::to_wstring(m_storedCounter)
                            : std::wstring();
}

void ShopRecord::Restore(const FieldValues& values, bool modified)
{
    m_values = values;
    m_modified = modified;
    OnRestored();
}

// The row and what goes with it (AfterSave) are written in one transaction; a failure leaves
// the record as it was before, new again when it was new.
void ShopRecord::Save()
{
    if (IsStored() && !m_modified)
        return;
    const bool inserted = !IsStored();
    try {
        ShopTransaction transaction;
        HostDatabase db = OpenShop(m_table);
        if (inserted)
            ShopTables::Insert(db, m_table, m_values);
        else
            ShopTables::Update(db, m_table, IntOID(), m_values, UpdateCondition());
        m_modified = false;
        OnSaved(db, inserted);
        transaction.Commit();
        Stored();
    } catch (...) {
        m_modified = true;
        if (inserted)
            ClearIds();
        OnSaveFailed(inserted);
        throw;
    }
}

void ShopRecord::Reload()
{
    if (!IsStored())
        return;
    HostDatabase db = OpenShop(m_table);
    auto rows = ShopTables::Select(db, m_table, L"IntOID = " + std::to_wstring(IntOID()));
    if (!rows.empty())
        Load(rows.front());
}

// The row and its dependents (OnDeleting) go in one transaction; the record and the objects
// of the dependents become new only once it committed, and for good only once the caller's
// transaction around it, if any, committed too.
void ShopRecord::Delete()
{
    if (!IsStored())
        return;
    try {
        ShopTransaction transaction;
        HostDatabase db = OpenShop(m_table);
        OnDeleting(db);
        DeleteRow(db);
        transaction.Commit();
    } catch (...) {
        OnDeleted(false);
        throw;
    }
    ForgetDeletedRow();
    OnDeleted(true);
}

void ShopRecord::DeleteRow(HostDatabase& db)
{
    ShopTables::Delete(db, m_table, L"IntOID = " + std::to_wstring(IntOID()));
}

void ShopRecord::ForgetRow()
{
    OnForgetting();
    ClearIds();
    m_modified = true;
}

// Inside a caller's transaction the row comes back if that rolls back: so does the record.
void ShopRecord::ForgetDeletedRow()
{
    const FieldValues before = m_values;
    const bool modified = m_modified;
    ForgetRow();
    PutBackIfRolledBack(before, modified);
}

void ShopRecord::ClearIds()
{
    for (const wchar_t* c : {L"IntOID", L"OID", L"SourceID"})
        m_values.Set(c, _variant_t(0L));
}

} // namespace shop
