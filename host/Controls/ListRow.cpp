// Rows and cells of the object list.
#include "ListRow.h"
#include "ListColumn.h"

#include <ComOut.h>

using host::CheckOut;
using host::ComCall;
using host::Fail;

namespace {
const int ShownDecimals = 3;
}

// Tries a date, then a rounded number, then the plain conversion. hr starts as a failure, and each
// later step runs when the earlier ones gave no text. If none succeeds the cell is blank.
std::wstring FormatCell(const VARIANT& value, long typeCode)
{
    // Without this test an empty value in a date column would convert to 0 and show as a date.
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return std::wstring();
    CComVariant shown;
    HRESULT hr = E_FAIL;
    // Dates (and numbers in a date column) as the locale writes dates.
    if (typeCode == VT_DATE || typeCode == DateTimeColumnType) {
        // The value is made a date first, because a number converted straight to text would show
        // its digits. Text that is no date fails here and is shown as it stands.
        CComVariant date;
        if (SUCCEEDED(VariantChangeTypeEx(&date, const_cast<VARIANT*>(&value), LOCALE_USER_DEFAULT, 0,
                                          VT_DATE)))
            hr = VariantChangeTypeEx(&shown, &date, LOCALE_USER_DEFAULT, 0, VT_BSTR);
    }
    if (FAILED(hr) && (value.vt == VT_R8 || value.vt == VT_R4)) {
        // A quantity worked out from a label or a weight carries more digits than a till shows.
        CComVariant rounded;
        // A VT_R4 is widened to VT_R8 so that one rounding serves both: 1.23456 becomes 1.235, and
        // 2.5 stays 2.5.
        if (SUCCEEDED(VariantChangeType(&rounded, const_cast<VARIANT*>(&value), 0, VT_R8)) &&
            SUCCEEDED(VarR8Round(rounded.dblVal, ShownDecimals, &rounded.dblVal)))
            hr = VariantChangeTypeEx(&shown, &rounded, LOCALE_USER_DEFAULT, 0, VT_BSTR);
    }
    if (FAILED(hr))
        hr = VariantChangeTypeEx(&shown, const_cast<VARIANT*>(&value), LOCALE_USER_DEFAULT, 0, VT_BSTR);
    if (FAILED(hr) || !shown.bstrVal)
        return std::wstring();
    return std::wstring(shown.bstrVal, SysStringLen(shown.bstrVal));
}

// A row is made with its first cell already present; DropCells keeps that cell, and GetCell treats
// the row itself as it.
CComPtr<CComObject<ListRow>> ListRow::Make(const VARIANT& value, long style)
{
    CComObject<ListRow>* row = nullptr;
    HRESULT hr = CComObject<ListRow>::CreateInstance(&row);
    if (FAILED(hr))
        _com_issue_error(hr);
    CComPtr<CComObject<ListRow>> hold(row);
    Cell first;
    hr = first.value.Copy(&value);
    if (FAILED(hr))
        _com_issue_error(hr);
    first.style = style;
    row->m_cells.push_back(first);
    return hold;
}

// The larger of the owner's column count and the stored cells, and at least 1. Five columns and
// two stored cells give 5; the same row detached gives 2.
long ListRow::CellLimit() const
{
    long columns = m_owner ? m_owner->ColumnCount() : 0;
    long cells = static_cast<long>(m_cells.size());
    long limit = columns > cells ? columns : cells;
    return limit > 0 ? limit : 1;
}

void ListRow::CheckIndex(long index) const
{
    if (index < 0 || index >= CellLimit())
        Fail(E_INVALIDARG, L"The row has no cell of that index");
}

// Cells are stored on first need: asking for index 3 of a row with one cell grows it to four. The
// reference returned lasts until the cells are next resized.
ListRow::Cell& ListRow::At(long index)
{
    CheckIndex(index);
    if (static_cast<size_t>(index) >= m_cells.size())
        m_cells.resize(index + 1);
    return m_cells[index];
}

// Looks without growing the row. NULL means that nothing is stored there, which the readers answer
// with defaults, even for an index CheckIndex would refuse.
const ListRow::Cell* ListRow::Find(long index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_cells.size() ? &m_cells[index] : nullptr;
}

void ListRow::Changed()
{
    ForgetWidths();
    if (m_owner)
        m_owner->RowChanged(this);
}

void ListRow::InsertCell(long index)
{
    ForgetWidths();
    // Past the stored cells there is nothing to shift. With two cells, inserting at 1 moves the
    // second to index 2, while inserting at 2 changes nothing.
    if (index >= 0 && static_cast<size_t>(index) < m_cells.size())
        m_cells.insert(m_cells.begin() + index, Cell());
}

void ListRow::DropCells()
{
    ForgetWidths();
    if (m_cells.size() > 1)
        m_cells.resize(1);
}

int ListRow::MeasuredWidth(long index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_widths.size() ? m_widths[index] : -1;
}

void ListRow::SetMeasuredWidth(long index, int width)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= m_widths.size())
        m_widths.resize(static_cast<size_t>(index) + 1, -1);
    m_widths[index] = width;
}

std::wstring ListRow::Text(long index) const
{
    const Cell* cell = Find(index);
    if (!cell)
        return std::wstring();
    // Without a column the value's own type decides, so a VT_DATE cell still shows as a date.
    const ListColumn* column = m_owner ? m_owner->ColumnAt(index) : nullptr;
    return FormatCell(cell->value, column ? column->TypeCode() : cell->value.vt);
}

long ListRow::Format(long index) const
{
    const Cell* cell = Find(index);
    // A format of -1 means the cell sets none, and the column's default applies.
    if (cell && cell->format != -1)
        return cell->format;
    const ListColumn* column = m_owner ? m_owner->ColumnAt(index) : nullptr;
    return column ? column->DefaultCellFormat() : (DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

long ListRow::Style(long index) const
{
    const Cell* cell = Find(index);
    return cell ? cell->style : -1;
}

HRESULT ListRow::CellGetValue(long index, VARIANT* value)
{
    return ComCall(L"ObjectListRow::GetValue", IID__IObjectListRow, [&] {
        CheckOut(value);
        // Emptied before the index is checked, so the caller holds a valid VARIANT even when the
        // call fails. An index within the limit but without a stored cell succeeds with VT_EMPTY.
        VariantInit(value);
        const Cell* cell = Find(index);
        CheckIndex(index);
        if (cell)
            host::PutVariant(value, cell->value);
    });
}

HRESULT ListRow::CellGetText(long index, BSTR* text)
{
    return ComCall(L"ObjectListRow::GetText", IID__IObjectListRow, [&] {
        // Text gives an empty string for any index it cannot find, so without this check a wrong
        // index would look like a blank cell.
        CheckIndex(index);
        host::PutBstr(text, Text(index));
    });
}

HRESULT ListRow::CellGetAlignment(long index, long* format)
{
    return ComCall(L"ObjectListRow::GetAlignment", IID__IObjectListRow, [&] {
        CheckOut(format);
        CheckIndex(index);
        *format = Format(index);
    });
}

HRESULT ListRow::CellSetAlignment(long index, long format)
{
    return ComCall(L"ObjectListRow::SetAlignment", IID__IObjectListRow, [&] {
        At(index).format = format;
        Changed();
    });
}

HRESULT ListRow::CellGetStyle(long index, long* style)
{
    return ComCall(L"ObjectListRow::GetStyle", IID__IObjectListRow, [&] {
        CheckOut(style);
        CheckIndex(index);
        *style = Style(index);
    });
}

HRESULT ListRow::CellSetStyle(long index, long style)
{
    return ComCall(L"ObjectListRow::SetStyle", IID__IObjectListRow, [&] {
        At(index).style = style;
        Changed();
    });
}

HRESULT ListRow::CellSetValue(long index, const VARIANT& value)
{
    return ComCall(L"ObjectListRow::SetValue", IID__IObjectListRow, [&] {
        Cell& cell = At(index);
        CComVariant copy;
        // Follows a VT_BYREF value to what it points at, so the cell owns its data and does not
        // depend on the caller's variable.
        HRESULT hr = VariantCopyInd(&copy, const_cast<VARIANT*>(&value));
        if (FAILED(hr))
            Fail(hr, L"The value cannot be copied");
        // Moves the copy in after it has succeeded; a failed copy leaves the cell's former value.
        cell.value.Attach(&copy);
        Changed();
    });
}

STDMETHODIMP ListRow::GetColumnIndex(long* column)
{
    return ComCall(L"ObjectListRow::GetColumnIndex", IID__IObjectListRow, [&] {
        CheckOut(column);
        *column = 0;
    });
}

STDMETHODIMP ListRow::GetRowIndex(long* row)
{
    return ComCall(L"ObjectListRow::GetRowIndex", IID__IObjectListRow, [&] {
        CheckOut(row);
        *row = m_owner ? m_owner->IndexOfRow(this) : -1;
    });
}

STDMETHODIMP ListRow::GetCell(long index, _IObjectListRow** cell)
{
    return ComCall(L"ObjectListEvent::GetCell", IID__IObjectListEvent, [&] {
        CheckOut(cell);
        *cell = nullptr;
        // Called for its check and its growth: a wrong index fails here, and the cell exists
        // before an object for it is handed out.
        At(index);
        if (index == 0) {
            *cell = this;  // a row is its own first cell
            AddRef();
        } else {
            *cell = ListCell::Make(this, index).Detach();
        }
    });
}

STDMETHODIMP ListRow::GetObject(IUnknown** obj)
{
    return ComCall(L"ObjectListEvent::GetObject", IID__IObjectListEvent, [&] {
        CheckOut(obj);
        *obj = m_object;
        if (*obj)
            (*obj)->AddRef();
    });
}

STDMETHODIMP ListRow::SetObject(IUnknown* obj)
{
    return ComCall(L"ObjectListEvent::SetObject", IID__IObjectListEvent, [&] {
        // Kept by identity, so that RemoveRow and the selection find it whatever interface
        // a caller hands in.
        CComPtr<IUnknown> identity;
        if (obj)
            obj->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        // NULL takes the object away from the row.
        m_object = identity;
    });
}

STDMETHODIMP ListRow::GetCellCount(long* count)
{
    return ComCall(L"ObjectListEvent::GetCellCount", IID__IObjectListEvent, [&] {
        // The same limit CheckIndex uses, so every index from 0 up to this count less one is
        // accepted, stored or not.
        CheckOut(count);
        *count = CellLimit();
    });
}

CComPtr<_IObjectListRow> ListCell::Make(ListRow* row, long index)
{
    CComObject<ListCell>* cell = nullptr;
    HRESULT hr = CComObject<ListCell>::CreateInstance(&cell);
    if (FAILED(hr))
        _com_issue_error(hr);
    // Takes the first reference before the fields are filled; the caller receives it with the
    // returned pointer.
    CComPtr<_IObjectListRow> hold(cell);
    cell->m_row = row;
    cell->m_index = index;
    return hold;
}

STDMETHODIMP ListCell::GetColumnIndex(long* column)
{
    return ComCall(L"ObjectListRow::GetColumnIndex", IID__IObjectListRow, [&] {
        CheckOut(column);
        *column = m_index;
    });
}
