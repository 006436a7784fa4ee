// The receipt screen's line list: three columns (quantity, name, price), one row per line.
#include "RetailReceiptDlg.h"
#include "ReceiptResource.h"

namespace {

// Fills one row of the line list from a receipt line. FillListRow walks the column table, adds the
// columns on the first call, converts each value with CellValue and aligns its cell by type. The
// caller keeps the column flag and the row between calls, so the same code adds a new row or
// refreshes an existing one.
struct Column {
    UINT header;
    const wchar_t* field;
    VARTYPE type;
};
// The order matters: FillListRow picks each value by its index here and loops over exactly three
// entries.
const Column kColumns[] = {
    { IDS_COLUMN_QUANTITY, L"Amount", VT_R8 },
    { IDS_COLUMN_PRODUCTS, L"Name", VT_BSTR },
    { IDS_COLUMN_PRICE, L"Price", VT_R8 },
};

// The value in the column's type; an empty one as 0 or "".
_variant_t CellValue(_variant_t value, VARTYPE type)
{
    if (value.vt == VT_EMPTY)
        return type == VT_BSTR ? _variant_t(L"") : _variant_t(0.0);
    _variant_t converted;
    // A value that cannot be converted is raised as _com_error, so no cell is filled with it.
    if (FAILED(::VariantChangeType(&converted, &value, 0, type)))
        _com_issue_error(DISP_E_TYPEMISMATCH);
    return converted;
}

void Align(_IObjectListRowPtr& cell, VARTYPE type)
{
    switch (type) {
    case VT_BSTR:
        cell->SetAlignment(DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        break;
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_DATE: case VT_UI1:
        cell->SetAlignment(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        break;
    default:
        break;
    }
}

}   // namespace

long RetailReceiptDlg::FillListRow(_IObjectListCtrlPtr list, int* columnsDefined, _IPersistentObjectPtr object,
                                   HideEventRow* row)
{
    // A call for another list is answered with 0 and defines no columns.
    if (list.GetInterfacePtr() != m_list.GetInterfacePtr())
        return 0;
    _IReceiptLinePtr line = _IReceiptLinePtr::QueryFrom(object.GetInterfacePtr());
    double price = 0.0;
    if (line) {
        price = line->GetAmount(0);
        // Without settings there is no second amount to show.
        if (m_settings && m_settings->GetShowSecondAmount() != 0)
            price += line->GetSecondAmount(0);
        UpdateData(FALSE);
    }
    HideEventRow placed;
    long cells = 0;
    for (int c = 0; c < 3; ++c) {
        const Column& column = kColumns[c];
        if (*columnsDefined == 0) {
            CString header;
            header.LoadString(column.header);
            list->AddColumn(_bstr_t(static_cast<LPCSTR>(header)), _bstr_t(column.field), 0, column.type, 0, 1, -1);
        }
        // An object that is no receipt line still gets the headers defined, but no row.
        if (!line)
            continue;
        _variant_t value;
        if (c == 0)
            value = CellValue(_variant_t(line->GetQuantity()), column.type);
        else if (c == 1)
            value = CellValue(_variant_t(object->GetName()), column.type);
        else
            value = CellValue(_variant_t(price), column.type);
        if (c == 0) {
            // An empty row means a new line: the row is added with the quantity and handed back
            // through the pointer. Otherwise the given row is overwritten in place.
            if (!*row) {
                placed = HideEventRow::QueryFrom(list->AddRow(value, -1, -1).GetInterfacePtr());
                *row = placed;
                _IObjectListRowPtr first = placed;
                Align(first, column.type);
                // Ties the row to its line; MoveSelection finds rows by this object.
                placed->SetObject(ReceiptUnknown(line.GetInterfacePtr()));
            } else {
                placed = *row;
                placed->SetValue(value);
                _IObjectListRowPtr first = placed;
                Align(first, column.type);
            }
        } else {
            placed->SetStyle(-1);
            // The quantity is the row's own value, so further cells count from 1: name 1, price 2,
            // and a filled line answers 2.
            ++cells;
            _IObjectListRowPtr cell = placed->GetCell(cells);
            cell->SetValue(value);
            Align(cell, column.type);
        }
    }
    *columnsDefined = 1;
    return cells;
}
