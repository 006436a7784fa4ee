// The table definition's methods: the persistent-object part that saves, reloads and
// deletes it in the catalogue, the field list, and the SQL type names of VARIANT types.
#include "TableDef.h"
#include "ComOut.h"
#include "FieldDef.h"
#include "GuidText.h"
#include <Durvance_ptr.h>
#include <cwchar>

using namespace host;

namespace {

// Copies a field through its interface, so it works for any implementation of _IFieldDef and not
// just FieldDef. A null field ends in E_POINTER before anything is read, which gives AddField,
// RemoveField and Read their null check.
FieldSchema ReadField(_IFieldDef* field)
{
    _IFieldDefPtr f(field);
    if (f == 0)
        Fail(E_POINTER, L"No field definition");
    FieldSchema out;
    out.name = FromBstr(f->GetName());
    out.type = FromBstr(f->GetType());
    out.size = f->GetSize();
    return out;
}

} // namespace

CComPtr<_ITableDef> TableDef::Create(const TableSchema& table)
{
    CComObject<TableDef>* made = nullptr;
    HRESULT hr = CComObject<TableDef>::CreateInstance(&made);
    if (FAILED(hr))
        Fail(hr, L"The table definition cannot be made");
    // The new object starts with a reference count of zero. This takes the first reference before
    // the fields are made, so a failure in the loop releases the half-filled definition.
    CComPtr<_ITableDef> hold(made);
    made->m_name = table.name;
    made->m_classGuid = table.classGuid;
    for (const FieldSchema& f : table.fields)
        made->m_fields.push_back(FieldDef::Create(f));
    return hold;
}

// Takes a snapshot of name, class GUID and fields in order. The IntOID is not part of a
// TableSchema and is therefore left behind.
TableSchema TableDef::Read(_ITableDef* def)
{
    _ITableDefPtr d(def);
    if (d == 0)
        Fail(E_POINTER, L"No table definition");
    TableSchema out;
    out.name = FromBstr(d->GetName());
    out.classGuid = d->GetClassGUID();
    long count = d->GetFieldCount();
    // GetField counts from 1, so a definition with three fields is read at 1, 2 and 3; starting at
    // 0 would end in DISP_E_BADINDEX.
    for (long i = 1; i <= count; ++i) {
        _IFieldDefPtr field = d->GetField(i);
        out.fields.push_back(ReadField(field.GetInterfacePtr()));
    }
    return out;
}

STDMETHODIMP TableDef::Reserved1(long* result)
{
    return ComCall(L"TableDef::Reserved1", IID__IPersistentObject, [&] {
        CheckOut(result);
        *result = 0;
    });
}

STDMETHODIMP TableDef::Reserved2(long* result)
{
    return ComCall(L"TableDef::Reserved2", IID__IPersistentObject, [&] {
        CheckOut(result);
        *result = 0;
    });
}

STDMETHODIMP TableDef::Save(long* result)
{
    return ComCall(L"TableDef::Save", IID__IPersistentObject, [&] {
        CheckOut(result);
        // Reading through the own interface asks each held field object for its present values, so
        // a field changed after AddField is stored with the change.
        SchemaCatalog::Store(Read(this));
        *result = 0;
    });
}

STDMETHODIMP TableDef::GetClassID(VARIANT* clsid)
{
    return ComCall(L"TableDef::GetClassID", IID__IPersistentObject, [&] {
        CheckOut(clsid);
        *clsid = BracedVariant(CLSID_TableDef);
    });
}

STDMETHODIMP TableDef::Delete(long, long* result)
{
    return ComCall(L"TableDef::Delete", IID__IPersistentObject, [&] {
        CheckOut(result);
        // Just the catalogue entry goes. Name, fields and class GUID stay in this object, so a
        // later Save stores the definition again. The force argument is ignored.
        SchemaCatalog::Remove(m_classGuid);
        *result = 0;
    });
}

STDMETHODIMP TableDef::Reload()
{
    return ComCall(L"TableDef::Reload", IID__IPersistentObject, [&] {
        TableSchema stored;
        // The lookup goes by the class GUID held now, so that has to be set before Reload can find
        // anything.
        if (!SchemaCatalog::Load(m_classGuid, stored))
            return; // nothing stored yet: the definition stays as it is
        // The new list is built aside and put in place after every field has been made; if one of
        // them fails, name and fields are still the old ones. Field objects handed out earlier are
        // no longer part of the definition after a reload.
        std::vector<CComPtr<_IFieldDef>> fields;
        for (const FieldSchema& f : stored.fields)
            fields.push_back(FieldDef::Create(f));
        m_name = stored.name;
        m_fields = fields;
    });
}

STDMETHODIMP TableDef::GetName(BSTR* name)
{
    return ComCall(L"TableDef::GetName", IID__IPersistentObject, [&] { PutBstr(name, m_name); });
}

// Changes the object alone; the catalogue sees the new name with the next Save.
STDMETHODIMP TableDef::SetName(BSTR name)
{
    return ComCall(L"TableDef::SetName", IID__IPersistentObject, [&] { m_name = FromBstr(name); });
}

STDMETHODIMP TableDef::GetIntOID(long* intOID)
{
    return ComCall(L"TableDef::GetIntOID", IID__IPersistentObject, [&] {
        CheckOut(intOID);
        *intOID = m_intOID;
    });
}

// The number lives in this object alone: Save does not store it and Reload does not touch it.
STDMETHODIMP TableDef::SetIntOID(long intOID)
{
    return ComCall(L"TableDef::SetIntOID", IID__IPersistentObject, [&] { m_intOID = intOID; });
}

STDMETHODIMP TableDef::GetField(long index, _IFieldDef** field)
{
    return ComCall(L"TableDef::GetField", IID__ITableDef, [&] {
        CheckOut(field);
        *field = nullptr;
        // Positions run from 1 to the field count. With three fields, 3 is accepted and reads
        // element 2 of the vector, while 0 and 4 fail. Testing for less than 1 first keeps
        // negative numbers out of the unsigned cast.
        if (index < 1 || static_cast<size_t>(index) > m_fields.size())
            Fail(DISP_E_BADINDEX, L"The table definition has no field " + std::to_wstring(index));
        PutInterface(field, m_fields[static_cast<size_t>(index - 1)]);
    });
}

STDMETHODIMP TableDef::AddField(_IFieldDef* field)
{
    return ComCall(L"TableDef::AddField", IID__ITableDef, [&] {
        // Read before the list is touched, so a null field fails with the definition unchanged.
        FieldSchema added = ReadField(field);
        for (auto& held : m_fields) {
            // Names are compared without regard to case: adding "NAME" to the fields "IntOID",
            // "Name" replaces the second and the count stays 2. Each held name is read afresh
            // because the field object may have been renamed since it was added.
            if (_wcsicmp(ReadField(held).name.c_str(), added.name.c_str()) == 0) {
                // The definition keeps a reference to the caller's object, not a copy, so later
                // changes to that object show up here.
                held = field;
                return;
            }
        }
        m_fields.emplace_back(field);
    });
}

// The field to remove is found by its name, ignoring case, so another object with the same name
// serves as well. A name that is not held changes nothing and is no failure.
STDMETHODIMP TableDef::RemoveField(_IFieldDef* field)
{
    return ComCall(L"TableDef::RemoveField", IID__ITableDef, [&] {
        std::wstring name = ReadField(field).name;
        for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
            if (_wcsicmp(ReadField(*it).name.c_str(), name.c_str()) == 0) {
                // Erasing invalidates the iterator, so the method has to return here and not go on
                // with the loop.
                m_fields.erase(it);
                return;
            }
        }
    });
}

STDMETHODIMP TableDef::Reserved14()
{
    return ComCall(L"TableDef::Reserved14", IID__ITableDef, [] { NotImplemented(); });
}

STDMETHODIMP TableDef::Reserved15()
{
    return ComCall(L"TableDef::Reserved15", IID__ITableDef, [] { NotImplemented(); });
}

STDMETHODIMP TableDef::Reserved16()
{
    return ComCall(L"TableDef::Reserved16", IID__ITableDef, [] { NotImplemented(); });
}

STDMETHODIMP TableDef::Reserved17()
{
    return ComCall(L"TableDef::Reserved17", IID__ITableDef, [] { NotImplemented(); });
}

// Depends on the type code alone and uses nothing of this definition; any instance gives the same
// answer.
STDMETHODIMP TableDef::GetTypeName(long typeCode, BSTR* sqlType)
{
    return ComCall(L"TableDef::GetTypeName", IID__ITableDef, [&] {
        // The codes are VARIANT types, as the host's list columns report them.
        const wchar_t* name = nullptr;
        // Codes must match exactly. VT_I4 (3) gives INTEGER, but the same type with the VT_BYREF
        // flag (0x4003) falls to the default and fails with E_INVALIDARG.
        switch (typeCode) {
        case VT_I2: name = L"SMALLINT"; break;
        case VT_I4: name = L"INTEGER"; break;
        case VT_R4: name = L"REAL"; break;
        case VT_R8: name = L"FLOAT"; break;
        case VT_CY: name = L"CURRENCY"; break;
        case VT_DATE: name = L"DATETIME"; break;
        case VT_BSTR: name = L"VARCHAR(255)"; break;
        case VT_BOOL: name = L"BIT"; break;
        case VT_DECIMAL: name = L"DECIMAL(18,4)"; break;
        case VT_UI1: name = L"BYTE"; break;
        default:
            Fail(E_INVALIDARG, L"No SQL type for the type code " + std::to_wstring(typeCode));
        }
        PutBstr(sqlType, name);
    });
}

STDMETHODIMP TableDef::GetFieldCount(long* count)
{
    return ComCall(L"TableDef::GetFieldCount", IID__ITableDef, [&] {
        CheckOut(count);
        *count = static_cast<long>(m_fields.size());
    });
}

STDMETHODIMP TableDef::Reserved20()
{
    return ComCall(L"TableDef::Reserved20", IID__ITableDef, [] { NotImplemented(); });
}

STDMETHODIMP TableDef::GetClassGUID(GUID* classGuid)
{
    return ComCall(L"TableDef::GetClassGUID", IID__ITableDef, [&] {
        CheckOut(classGuid);
        *classGuid = m_classGuid;
    });
}

// The GUID is the key for Save, Reload and Delete, so all three work on another catalogue entry
// from here on. The entry under the former GUID stays where it is.
STDMETHODIMP TableDef::SetClassGUID(GUID classGuid)
{
    return ComCall(L"TableDef::SetClassGUID", IID__ITableDef, [&] { m_classGuid = classGuid; });
}
