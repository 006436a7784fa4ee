// A field definition's methods over its FieldSchema, and the factory the table definition
// uses for the fields it reads from the catalogue.
#include "FieldDef.h"
#include "ComOut.h"

using namespace host;

// Answers for a field's name, type text and size from one FieldSchema held in the object. Create
// copies a schema into a new object, so later setter calls change that copy and leave the caller's
// schema as it was. Name and type text are taken as given; the size alone is checked.
CComPtr<_IFieldDef> FieldDef::Create(const FieldSchema& field)
{
    CComObject<FieldDef>* made = nullptr;
    HRESULT hr = CComObject<FieldDef>::CreateInstance(&made);
    if (FAILED(hr))
        Fail(hr, L"The field definition cannot be made");
    made->m_field = field;
    // CreateInstance leaves the reference count at zero, so this pointer takes the first
    // reference, and the object goes when the last one is released.
    return CComPtr<_IFieldDef>(made);
}

STDMETHODIMP FieldDef::GetName(BSTR* name)
{
    return ComCall(L"FieldDef::GetName", IID__IFieldDef, [&] { PutBstr(name, m_field.name); });
}

STDMETHODIMP FieldDef::SetName(BSTR name)
{
    return ComCall(L"FieldDef::SetName", IID__IFieldDef, [&] { m_field.name = FromBstr(name); });
}

STDMETHODIMP FieldDef::GetType(BSTR* sqlType)
{
    return ComCall(L"FieldDef::GetType", IID__IFieldDef, [&] { PutBstr(sqlType, m_field.type); });
}

STDMETHODIMP FieldDef::SetType(BSTR sqlType)
{
    return ComCall(L"FieldDef::SetType", IID__IFieldDef, [&] { m_field.type = FromBstr(sqlType); });
}

STDMETHODIMP FieldDef::Reserved5()
{
    return ComCall(L"FieldDef::Reserved5", IID__IFieldDef, [] { NotImplemented(); });
}

STDMETHODIMP FieldDef::Reserved6()
{
    return ComCall(L"FieldDef::Reserved6", IID__IFieldDef, [] { NotImplemented(); });
}

STDMETHODIMP FieldDef::GetSize(long* fieldSize)
{
    return ComCall(L"FieldDef::GetSize", IID__IFieldDef, [&] {
        CheckOut(fieldSize);
        *fieldSize = m_field.size;
    });
}

STDMETHODIMP FieldDef::SetSize(long fieldSize)
{
    return ComCall(L"FieldDef::SetSize", IID__IFieldDef, [&] {
        // Zero passes. The check stands before the assignment, so a refused size leaves the old
        // one in place.
        if (fieldSize < 0)
            Fail(E_INVALIDARG, L"A field size cannot be negative");
        m_field.size = fieldSize;
    });
}
