// The object list's column objects.
#include "ListColumn.h"

#include <ComOut.h>

using host::ComCall;
using host::FromBstr;
using host::PutBstr;

CComPtr<CComObject<ListColumn>> ListColumn::Make(const std::wstring& title, const std::wstring& name,
                                                 long width, long typeCode, long alignment,
                                                 bool visible)
{
    CComObject<ListColumn>* column = nullptr;
    HRESULT hr = CComObject<ListColumn>::CreateInstance(&column);
    if (FAILED(hr))
        _com_issue_error(hr);
    // A new ATL object starts with a reference count of zero; this holder takes the first
    // reference, which passes to the caller.
    CComPtr<CComObject<ListColumn>> hold(column);
    column->m_title = title;
    column->m_name = name;
    // A negative width becomes 0, as in SetWidth. The fields are set directly because there is no
    // owner to tell yet.
    column->m_width = width > 0 ? width : 0;
    column->m_typeCode = typeCode;
    column->m_alignment = alignment;
    column->m_visible = visible;
    return hold;
}

// Number and date columns ignore m_alignment for their cells. The others take just its centre and
// right bits, so DT_CENTER | DT_WORDBREAK gives DT_CENTER plus the two fixed flags, and neither
// bit set means left, as DT_LEFT is 0.
long ListColumn::DefaultCellFormat() const
{
    switch (m_typeCode) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_UI1:
    case VT_DECIMAL: case VT_I8: case DateTimeColumnType:
        return DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
    default:
        return (m_alignment & (DT_CENTER | DT_RIGHT)) | DT_VCENTER | DT_SINGLELINE;
    }
}

// Without an owner, before Attach or after Detach, a change is stored and nobody is told.
void ListColumn::Changed()
{
    if (m_owner)
        m_owner->ColumnsChanged();
}

STDMETHODIMP ListColumn::GetTitle(BSTR* title)
{
    return ComCall(L"ObjectListColumn::GetTitle", IID__IObjectListColumn, [&] { PutBstr(title, m_title); });
}

STDMETHODIMP ListColumn::SetTitle(BSTR title)
{
    return ComCall(L"ObjectListColumn::SetTitle", IID__IObjectListColumn, [&] {
        m_title = FromBstr(title);
        // The measured width belonged to the old title. It is forgotten before the owner is told,
        // so a list that measures during that call does not find the old number.
        m_titleWidth = -1;
        Changed();
    });
}

STDMETHODIMP ListColumn::GetWidth(long* width)
{
    return ComCall(L"ObjectListColumn::GetWidth", IID__IObjectListColumn, [&] {
        host::CheckOut(width);
        *width = m_width;
    });
}

STDMETHODIMP ListColumn::GetTypeCode(long* typeCode)
{
    return ComCall(L"ObjectListColumn::GetTypeCode", IID__IObjectListColumn, [&] {
        host::CheckOut(typeCode);
        *typeCode = m_typeCode;
    });
}

STDMETHODIMP ListColumn::SetWidth(long width)
{
    return ComCall(L"ObjectListColumn::SetWidth", IID__IObjectListColumn, [&] {
        m_width = width > 0 ? width : 0;
        Changed();
    });
}

STDMETHODIMP ListColumn::GetIndex(long* index)
{
    // The position is asked of the owner each time and not stored, so it follows columns being
    // moved or removed; a detached column answers -1.
    return ComCall(L"ObjectListColumn::GetIndex", IID__IObjectListColumn, [&] {
        host::CheckOut(index);
        *index = m_owner ? m_owner->IndexOfColumn(this) : -1;
    });
}

STDMETHODIMP ListColumn::GetAlignment(long* format)
{
    return ComCall(L"ObjectListColumn::GetAlignment", IID__IObjectListColumn, [&] {
        host::CheckOut(format);
        *format = m_alignment;
    });
}

STDMETHODIMP ListColumn::SetAlignment(long format)
{
    return ComCall(L"ObjectListColumn::SetAlignment", IID__IObjectListColumn, [&] {
        // Stored whole, so GetAlignment gives back every bit, including those DefaultCellFormat
        // leaves out.
        m_alignment = format;
        Changed();
    });
}

STDMETHODIMP ListColumn::GetVisible(long* visible)
{
    return ComCall(L"ObjectListColumn::GetVisible", IID__IObjectListColumn, [&] {
        host::CheckOut(visible);
        *visible = m_visible ? 1 : 0;
    });
}

STDMETHODIMP ListColumn::GetName(BSTR* name)
{
    return ComCall(L"ObjectListColumn::GetName", IID__IObjectListColumn, [&] { PutBstr(name, m_name); });
}

STDMETHODIMP ListColumn::SetName(BSTR name)
{
    // Unlike the title, a new name does not notify the owner.
    return ComCall(L"ObjectListColumn::SetName", IID__IObjectListColumn, [&] { m_name = FromBstr(name); });
}
