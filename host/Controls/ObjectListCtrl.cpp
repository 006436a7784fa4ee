// The object list control: its COM face, its stored properties and its callbacks. The
// window part (list view, drawing, notifications) is in ObjectListView.cpp.
#include "ObjectListCtrl.h"
#include "ComIdentity.h"
#include "PropertyStream.h"
#include "ItemList.h"

#include <BestEffort.h>
#include <ComOut.h>
#include <HostDatabase.h>
#include <SchemaCatalog.h>
#include <ShopTable.h>
#include <SqlText.h>

using host::CheckOut;
using host::ComCall;
using host::Fail;
using host::FromBstr;
using host::PutBstr;

namespace {

const wchar_t* const Where = L"ObjectList";

}  // namespace

// Runs once the last reference to the control is gone, so nothing here may call the dialog. The
// sink is a plain pointer and is dropped without a Release.
void ObjectListCtrl::FinalRelease()
{
    // Rows and columns that callers still hold outlive the list: they forget it.
    for (auto& row : m_rows)
        row->Detach();
    for (auto& column : m_columns)
        column->Detach();
    m_sink = nullptr;
}

// A null row gives an empty holder, which is how a callback says that no row is meant.
HideEventRow ObjectListCtrl::RowHolder(ListRow* row)
{
    return row ? HideEventRow(static_cast<_IObjectListEvent*>(row), true) : HideEventRow();
}

// The lowest selected index in list order, or -1 for none. With several rows selected, this one
// stands for all of them in the callbacks and in GetSelectedIndex.
long ObjectListCtrl::FirstSelected() const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i]->Selected())
            return static_cast<long>(i);
    return -1;
}

// Tells the dialog first, through the sink, then the container's event listeners with event 1,
// unless the container has frozen events.
void ObjectListCtrl::SelectionChanged()
{
    long first = FirstSelected();
    // The smart pointer keeps the row alive should the dialog remove it from inside the callback.
    CComPtr<Row> row = first >= 0 ? m_rows[first] : nullptr;
    CallSink([&](HideEvent* sink) { sink->OnListEvent1(RowHolder(row)); });
    if (!EventsFrozen())
        FireDispatch(1, NULL, 0);
}

// ListOwner

long ObjectListCtrl::IndexOfColumn(const ListColumn* column) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].p == column)
            return static_cast<long>(i);
    return -1;
}

long ObjectListCtrl::IndexOfRow(const ListRow* row) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].p == row)
            return static_cast<long>(i);
    return -1;
}

// The pointer is borrowed from m_columns. An index outside the columns gives null, so a caller
// need not check the range first.
const ListColumn* ObjectListCtrl::ColumnAt(long index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_columns.size() ? m_columns[index].p : nullptr;
}

// The widths must be forgotten before ShowColumns runs, because FittedWidth measures a cell again
// only when its stored width is negative.
void ObjectListCtrl::ColumnsChanged()
{
    // A column's type decides how its cells read.
    for (auto& row : m_rows)
        row->ForgetWidths();
    ShowColumns();
}

void ObjectListCtrl::RowsChanged()
{
    // No background erase is asked for: DrawRow fills each row's whole rectangle itself.
    if (m_list)
        InvalidateRect(m_list, NULL, FALSE);
}

// Only the row's own rectangle is painted again: filling a row costs the same in a long list
// as in a short one. Filling sets its cells one by one; the rectangle is marked once (each mark
// is a call to Wine's server) until the list view paints or moves its rows.
void ObjectListCtrl::RowChanged(const ListRow* row)
{
    if (!m_list)
        return;
    if (m_redrawing)
        return;  // marked whole once the rows are refilled: a key on a long receipt marks once
    const long index = IndexOfRow(row);
    // A row that is not in the list has nothing to paint. Setting five cells of row 3 marks it
    // once; if row 4 changes in between, row 3 is marked again, as only the last marked row is
    // remembered.
    if (index < 0 || (index == m_markedRow && m_markedIn == m_scroller.Generation()))
        return;
    RECT rc = {};
    // LVM_GETITEMRECT reads the kind of rectangle wanted from rc.left and then overwrites the
    // structure with the answer. If it fails, nothing is remembered and the next change tries
    // again.
    rc.left = LVIR_BOUNDS;
    if (SendMessageW(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc))) {
        InvalidateRect(m_list, &rc, FALSE);
        m_markedRow = index;
        m_markedIn = m_scroller.Generation();
    }
}

// Stored properties: extent, data class and table name.

HRESULT ObjectListCtrl::IPersistStreamInit_Load(IStream* stream)
{
    // Values are read into locals, in the order Save writes them, and stored only once the reader
    // reports success. A stream that ends early leaves the properties as they were.
    controls::PropertyReader in(stream);
    in.Header();
    SIZEL extent;
    extent.cx = static_cast<LONG>(in.Dword());
    extent.cy = static_cast<LONG>(in.Dword());
    std::wstring dataClass = in.String();
    std::wstring tableName = in.String();
    if (FAILED(in.Result()))
        return in.Result();
    // A width or height of zero or less is ignored and the present size kept.
    if (extent.cx > 0 && extent.cy > 0)
        m_sizeExtent = extent;
    // Set directly and not through SetDataClass, so that loading does not mark the control as
    // changed.
    m_dataClass = dataClass;
    m_tableName = tableName;
    // A shop without the table (or none at all) leaves the list empty.
    BestEffort(Dropped::Optional, [&] { ShowStoredRows(); });
    return S_OK;
}

namespace {

// Maps a field's SQL type to the variant type of its column. The whole name is compared, in upper
// case: "Double" gives VT_R8, while "VARCHAR(50)" or a type not named here is shown as text.
long TypeCodeOf(const std::wstring& sqlType)
{
    const std::wstring type = host::UpperAscii(sqlType);
    if (type == L"INTEGER" || type == L"COUNTER")
        return VT_I4;
    if (type == L"FLOAT" || type == L"DOUBLE" || type == L"REAL")
        return VT_R8;
    if (type == L"DATETIME")
        return VT_DATE;
    return VT_BSTR;
}

// Turns a failed call into an exception, so that ShowStoredRows stops at the first failure; the
// BestEffort in Load receives it.
void Check(HRESULT hr)
{
    if (FAILED(hr))
        _com_issue_error(hr);
}

// Returns a reference into `values`, good only as long as that record lives. A field the record
// lacks reads as the shared VT_EMPTY value.
const VARIANT& ValueOf(const host::FieldValues& values, const std::wstring& name)
{
    static const VARIANT empty = {};
    const VARIANT* value = values.Find(name);
    return value ? *value : empty;
}

}  // namespace

// The definition stored for the list's data class names a table of the shop: the list shows
// its rows, a column per field but the key, titled with the field's name. A definition
// without a table name (a dialog that fills its list itself) shows nothing of its own.
void ObjectListCtrl::ShowStoredRows()
{
    GUID dataClass;
    host::TableSchema table;
    // A list that already has columns is left alone, so a second load adds nothing twice. The
    // order of the tests matters: dataClass is filled by CLSIDFromString before the catalog is
    // asked, and table.name is read only after a successful load.
    if (!m_columns.empty() || FAILED(CLSIDFromString(m_dataClass.c_str(), &dataClass)) ||
        !host::SchemaCatalog::Load(dataClass, table) || table.name.empty())
        return;
    // Table and field names are joined into the SQL text, since a statement has no parameters for
    // identifiers. Each name must therefore pass this check before it is used.
    host::RequireIdentifier(table.name);
    std::vector<host::FieldSchema> fields;
    std::wstring names;
    for (const host::FieldSchema& field : table.fields) {
        if (host::EqualsNoCase(field.name, L"OID"))
            continue;
        host::RequireIdentifier(field.name);
        // Fields OID, Name and Price give "Name, Price". `fields` keeps the same two in the same
        // order, so fields[k] is column k of the list.
        names += (names.empty() ? L"" : L", ") + field.name;
        fields.push_back(field);
    }
    if (fields.empty())
        return;
    host::HostDatabase db(shop::kShopDataSource);
    if (!db.TableExists(table.name))
        return;
    // The key is not shown, yet it still decides the order of the rows.
    const std::vector<host::FieldValues> rows = db.Query(L"SELECT " + names + L" FROM " + table.name + L" ORDER BY OID");
    for (const host::FieldSchema& field : fields) {
        CComPtr<_IObjectListColumn> column;
        const CComBSTR name(field.name.c_str());
        // Width 0 asks for a fitted column (see ShowColumns), alignment 0 is left, and position -1
        // adds at the end.
        Check(AddColumn(name, name, 0, TypeCodeOf(field.type), 0, 1, -1, &column));
    }
    for (const host::FieldValues& values : rows) {
        CComPtr<_IObjectListRow> row;
        // The first field travels as the row's own value, which is cell 0; the loop below
        // therefore starts at 1. Style -1 means no colour of its own.
        Check(AddRow(ValueOf(values, fields[0].name), -1, -1, &row));
        CComQIPtr<_IObjectListEvent> cells(row.p);
        for (size_t k = 1; k < fields.size() && cells; ++k) {
            CComPtr<_IObjectListRow> cell;
            Check(cells->GetCell(static_cast<long>(k), &cell));
            Check(cell->SetValue(ValueOf(values, fields[k].name)));
        }
    }
}

// Load reads these fields by position alone, so a field added or moved here needs the same change
// there.
HRESULT ObjectListCtrl::IPersistStreamInit_Save(IStream* stream)
{
    controls::PropertyWriter out(stream);
    out.Dword(0);
    out.Dword(controls::StreamVersion800);
    out.Dword(static_cast<DWORD>(m_sizeExtent.cx));
    out.Dword(static_cast<DWORD>(m_sizeExtent.cy));
    out.String(m_dataClass);
    out.String(m_tableName);
    return out.Result();
}

HRESULT ObjectListCtrl::IPersistStreamInit_InitNew()
{
    m_dataClass.clear();
    m_tableName.clear();
    return S_OK;
}

HRESULT ObjectListCtrl::IOleObject_SetClientSite(IOleClientSite* site)
{
    // The sink holds no reference, and the dialog may be gone once the site is. It is cleared
    // before the base class runs, so nothing done there can reach it.
    if (!site)
        m_sink = nullptr;
    return CComControl<ObjectListCtrl>::IOleObject_SetClientSite(site);
}

// _IObjectListSink

STDMETHODIMP ObjectListCtrl::SetEventSink(HideEvent* sink)
{
    // Stored without taking a reference: whoever registers the sink must keep it alive or pass
    // null first. There is one sink, and a new one replaces the old.
    m_sink = sink;
    return S_OK;
}

// _IObjectListCtrl: properties

STDMETHODIMP ObjectListCtrl::SetDataClass(BSTR dataClass)
{
    // Changes only the stored name and marks the control for saving. The rows stay as they are,
    // since stored rows are read in Load.
    return ComCall(L"ObjectList::SetDataClass", IID__IObjectListCtrl, [&] {
        m_dataClass = FromBstr(dataClass);
        SetDirty(TRUE);
    });
}

STDMETHODIMP ObjectListCtrl::GetDataClass(BSTR* dataClass)
{
    return ComCall(L"ObjectList::GetDataClass", IID__IObjectListCtrl, [&] { PutBstr(dataClass, m_dataClass); });
}

STDMETHODIMP ObjectListCtrl::SetTableName(BSTR tableName)
{
    return ComCall(L"ObjectList::SetTableName", IID__IObjectListCtrl, [&] {
        m_tableName = FromBstr(tableName);
        SetDirty(TRUE);
    });
}

STDMETHODIMP ObjectListCtrl::GetTableName(BSTR* tableName)
{
    return ComCall(L"ObjectList::GetTableName", IID__IObjectListCtrl, [&] { PutBstr(tableName, m_tableName); });
}

STDMETHODIMP ObjectListCtrl::SetFlags(long flags)
{
    return ComCall(L"ObjectList::SetFlags", IID__IObjectListCtrl, [&] {
        // Bits outside these three are dropped, so GetFlags may return less than was passed in.
        m_flags = flags & (ObjectListMultiSelect | ObjectListGridLines | ObjectListNoHeader);
        if (!(m_flags & ObjectListMultiSelect)) {
            // One row at most stays selected.
            long first = FirstSelected();
            // With rows 2 and 5 selected, only row 2 stays selected. The model is trimmed before
            // ApplyFlags, which copies the selection to the list view.
            for (size_t i = 0; i < m_rows.size(); ++i)
                m_rows[i]->SetSelected(static_cast<long>(i) == first);
        }
        ApplyFlags();
    });
}

STDMETHODIMP ObjectListCtrl::GetFlags(long* flags)
{
    return ComCall(L"ObjectList::GetFlags", IID__IObjectListCtrl, [&] {
        CheckOut(flags);
        *flags = m_flags;
    });
}

// Columns

STDMETHODIMP ObjectListCtrl::AddColumn(BSTR title, BSTR name, long width, long typeCode, long alignment,
                                       long visible, long position, _IObjectListColumn** column)
{
    return ComCall(L"ObjectList::AddColumn", IID__IObjectListCtrl, [&] {
        // The result is cleared before anything can fail, so a failed call leaves the caller with
        // null and not with a stale pointer.
        CheckOut(column);
        *column = nullptr;
        long count = ColumnCount();
        if (position < -1)
            Fail(E_INVALIDARG, L"A column position is -1 (the end) or an index");
        // With three columns, position 1 inserts before the second one, while -1, 3 and 9 all
        // append.
        long at = position == -1 || position > count ? count : position;
        // Two references result: one is kept by m_columns, the other is handed to the caller by
        // Detach at the end.
        CComPtr<Column> made =
            ListColumn::Make(FromBstr(title), FromBstr(name), width, typeCode, alignment, visible != 0);
        m_columns.insert(m_columns.begin() + at, made);
        made->Attach(this);
        // Only a column put before others shifts cells, so the rows need a new cell at that index.
        // An appended column leaves the existing cell indexes valid.
        if (at < count)
            for (auto& row : m_rows)
                row->InsertCell(at);
        ShowColumns();
        *column = made.Detach();
    });
}

STDMETHODIMP ObjectListCtrl::GetColumn(long index, _IObjectListColumn** column)
{
    return ComCall(L"ObjectList::GetColumn", IID__IObjectListCtrl, [&] {
        CheckOut(column);
        *column = nullptr;
        if (index < 0 || index >= ColumnCount())
            Fail(E_INVALIDARG, L"The list has no column of that index");
        *column = m_columns[index];
        (*column)->AddRef();
    });
}

STDMETHODIMP ObjectListCtrl::GetColumnCount(long* count)
{
    return ComCall(L"ObjectList::GetColumnCount", IID__IObjectListCtrl, [&] {
        CheckOut(count);
        *count = ColumnCount();
    });
}

STDMETHODIMP ObjectListCtrl::RemoveAllColumns()
{
    return ComCall(L"ObjectList::RemoveAllColumns", IID__IObjectListCtrl, [&] {
        for (auto& column : m_columns)
            column->Detach();
        m_columns.clear();
        // The rows themselves stay. Without columns DrawRow shows each as a single cell over the
        // full width.
        for (auto& row : m_rows)
            row->DropCells();
        ShowColumns();
    });
}

// Rows

STDMETHODIMP ObjectListCtrl::AddRow(VARIANT value, long position, long style, _IObjectListRow** row)
{
    return ComCall(L"ObjectList::AddRow", IID__IObjectListCtrl, [&] {
        CheckOut(row);
        *row = nullptr;
        long count = static_cast<long>(m_rows.size());
        if (position < -1)
            Fail(E_INVALIDARG, L"A row position is -1 (the end) or an index");
        long at = position == -1 || position > count ? count : position;
        CComPtr<Row> made = ListRow::Make(value, style);
        m_rows.insert(m_rows.begin() + at, made);
        // The row is in m_rows before it learns its owner, because RowChanged looks a row up by
        // its index there.
        made->Attach(this);
        // A row added below a list that shows its end comes into view.
        const bool follow = at == count && m_scroller.ShowsEnd();
        // `follow` was worked out before the insert, since the new item itself moves the end of
        // the list. Without a window nothing is inserted here; OnCreate adds all rows later
        // through ShowRows.
        ChangeItems([&] {
            InsertItem(at);
            if (follow)
                m_scroller.ShowNewRow(at);
        });
        *row = static_cast<_IObjectListEvent*>(made.p);
        (*row)->AddRef();
    });
}

STDMETHODIMP ObjectListCtrl::GetRow(long index, _IObjectListRow** row)
{
    return ComCall(L"ObjectList::GetRow", IID__IObjectListCtrl, [&] {
        CheckOut(row);
        *row = nullptr;
        if (index < 0 || static_cast<size_t>(index) >= m_rows.size())
            Fail(E_INVALIDARG, L"The list has no row of that index");
        *row = static_cast<_IObjectListEvent*>(m_rows[index].p);
        (*row)->AddRef();
    });
}

STDMETHODIMP ObjectListCtrl::GetRowCount(long* count)
{
    return ComCall(L"ObjectList::GetRowCount", IID__IObjectListCtrl, [&] {
        CheckOut(count);
        *count = static_cast<long>(m_rows.size());
    });
}

STDMETHODIMP ObjectListCtrl::GetCellText(long row, long column, BSTR* text)
{
    return ComCall(L"ObjectList::GetCellText", IID__IObjectListCtrl, [&] {
        // Column 0 is accepted even in a list without columns, since a row has a first value of
        // its own: there (0, 0) is answered and (0, 1) refused.
        if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || column < 0 ||
            (column >= ColumnCount() && column > 0))
            Fail(E_INVALIDARG, L"The list has no cell of that row and column");
        PutBstr(text, m_rows[row]->Text(column));
    });
}

// Detach comes before erase, which may drop the last reference to the row. A caller that still
// needs the row must hold it.
void ObjectListCtrl::Removed(size_t index)
{
    m_rows[index]->Detach();
    m_rows.erase(m_rows.begin() + index);
    ChangeItems([&] { SendMessageW(m_list, LVM_DELETEITEM, index, 0); });
}

STDMETHODIMP ObjectListCtrl::Clear()
{
    return ComCall(L"ObjectList::Clear", IID__IObjectListCtrl, [&] {
        std::vector<CComPtr<Row>> gone;
        // The swap empties the model in one step, so nothing called from here on sees a
        // half-cleared list, while `gone` keeps the rows alive until the end.
        gone.swap(m_rows);
        for (auto& row : gone)
            row->Detach();
        ChangeItems([&] { SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0); });
        CallSink([&](HideEvent* sink) { sink->OnListEvent5(HideEventRow()); });
    });
}

STDMETHODIMP ObjectListCtrl::RemoveRow(IUnknown* obj)
{
    // S_OK when at least one row went, S_FALSE when none showed the object, and the error code
    // when the call failed.
    HRESULT result = S_FALSE;
    HRESULT hr = ComCall(L"ObjectList::RemoveRow", IID__IObjectListCtrl, [&] {
        // Interface pointers to one object may differ, so both sides are compared by the object's
        // identity.
        CComPtr<IUnknown> identity = IdentityOf(obj);
        if (!identity)
            Fail(E_INVALIDARG, L"RemoveRow needs the object of a row");
        // Every row of that object goes; the dialog hears of each after the list is whole again.
        std::vector<CComPtr<Row>> gone;
        // Going from the back keeps the indexes still to be visited valid. If rows 0 and 2 match,
        // 2 goes first, and inserting at the front leaves `gone` in list order: 0, 2.
        for (size_t i = m_rows.size(); i-- > 0;) {
            if (m_rows[i]->Object() == identity.p) {
                gone.insert(gone.begin(), m_rows[i]);
                Removed(i);
            }
        }
        if (gone.empty())
            return;
        result = S_OK;
        _IObjectListCtrlPtr self(static_cast<_IObjectListCtrl*>(this), true);
        // The loop walks `gone` and not m_rows, so the dialog may add or remove rows from its
        // callback.
        for (auto& row : gone)
            CallSink([&](HideEvent* sink) {
                sink->OnListEvent6(RowHolder(row), HideEventObject(identity.p, true), self);
            });
    });
    return FAILED(hr) ? hr : result;
}

STDMETHODIMP ObjectListCtrl::SelectRow(long index)
{
    HRESULT result = S_OK;
    HRESULT hr = ComCall(L"ObjectList::SelectRow", IID__IObjectListCtrl, [&] {
        // An index past the rows (the first row of an empty list) selects nothing and changes
        // nothing; -1 takes the selection away.
        if (index < -1 || index >= static_cast<long>(m_rows.size())) {
            result = S_FALSE;
            return;
        }
        // Exactly one row ends up selected, even when several may be. For -1 no index matches, so
        // every row is unselected.
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_rows[i]->SetSelected(static_cast<long>(i) == index);
        ShowSelection();
        if (m_list && index >= 0)
            SendMessageW(m_list, LVM_ENSUREVISIBLE, index, FALSE);
        // ShowSelection silences the list view's own notifications, so the change is told here,
        // once, even if the row was already selected.
        SelectionChanged();
    });
    return FAILED(hr) ? hr : result;
}

STDMETHODIMP ObjectListCtrl::GetSelectedIndex(long* index)
{
    return ComCall(L"ObjectList::GetSelectedIndex", IID__IObjectListCtrl, [&] {
        CheckOut(index);
        *index = FirstSelected();
    });
}

STDMETHODIMP ObjectListCtrl::GetSelectedRows(_IItemCollection** objects)
{
    return ComCall(L"ObjectList::GetSelectedRows", IID__IObjectListCtrl, [&] {
        CheckOut(objects);
        *objects = nullptr;
        // These are the objects behind the rows. A selected row without an object is left out, so
        // the collection can be smaller than the selection.
        std::vector<CComPtr<IUnknown>> selected;
        for (auto& row : m_rows)
            if (row->Selected() && row->Object())
                selected.push_back(row->Object());
        *objects = ItemList::Make(selected).Detach();
    });
}

// Rows repaint themselves when they change; what is left is a column whose fitted width grew.
STDMETHODIMP ObjectListCtrl::Refresh()
{
    return ComCall(L"ObjectList::Refresh", IID__IObjectListCtrl, [&] { ShowColumns(); });
}

STDMETHODIMP ObjectListCtrl::Redraw()
{
    return ComCall(L"ObjectList::Redraw", IID__IObjectListCtrl, [&] {
        // A dialog that redraws from inside its own callback gets the rows as they are.
        if (!m_redrawing) {
            // The callback may add or remove rows, which would upset a loop over m_rows. The copy
            // keeps each row alive, and Attached() skips those that have left the list meanwhile.
            std::vector<CComPtr<Row>> rows(m_rows);
            m_redrawing = true;   // the loop cannot throw: CallSink keeps a failing dialog's error
            for (auto& row : rows)
                if (row->Attached() && row->Object())
                    CallSink([&](HideEvent* sink) { sink->OnRowObject(RowHolder(row)); });
            m_redrawing = false;
        }
        // The refilled cells may need wider columns, so the columns are fitted first. RowsChanged
        // then marks what RowChanged passed over while m_redrawing was set.
        ShowColumns();
        RowsChanged();
    });
}

HRESULT ObjectListCtrl::OnDraw(ATL_DRAWINFO& di)
{
    RECT rc = {di.prcBounds->left, di.prcBounds->top, di.prcBounds->right, di.prcBounds->bottom};
    FillRect(di.hdcDraw, &rc, GetSysColorBrush(COLOR_WINDOW));
    // The scroller takes part only when the bounds start at the origin. A drawing placed
    // elsewhere, or made before the list view exists, shows the window background alone.
    if (m_list && di.prcBounds->left == 0 && di.prcBounds->top == 0)
        m_scroller.Draw(di.hdcDraw);
    return S_OK;
}
