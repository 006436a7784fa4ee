// The host's object list control: a windowed ActiveX control that shows rows of objects in
// typed columns (a report-style list view of its own drawing inside the control's window),
// keeps its data class and table name from its stored properties, and calls the dialog that
// shows it back through HideEvent (registered with _IObjectListSink::SetEventSink). Its
// default source fires event 1 when the selection changes.
#pragma once

#include "ControlParts.h"
#include "ControlsResource.h"
#include "HideEvent.h"
#include "ListColumn.h"
#include "ListOwner.h"
#include "ListRow.h"
#include "ListScroller.h"

#include <BestEffort.h>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>

class ATL_NO_VTABLE ObjectListCtrl
    : public ControlParts<ObjectListCtrl, &CLSID_ObjectList, _IObjectListCtrl, &IID__IObjectListCtrl,
                          &DIID__DObjectListEvents>,
      public _IObjectListSink,
      public ListOwner {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_OBJECTLIST)
    DECLARE_NOT_AGGREGATABLE(ObjectListCtrl)

    BEGIN_COM_MAP(ObjectListCtrl)
        COM_INTERFACE_ENTRY(_IObjectListCtrl)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(_IObjectListSink)
        CONTROL_PARTS_COM_ENTRIES()
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(ObjectListCtrl)
        CONNECTION_POINT_ENTRY(DIID__DObjectListEvents)
    END_CONNECTION_POINT_MAP()

    BEGIN_MSG_MAP(ObjectListCtrl)
        MESSAGE_HANDLER(WM_CREATE, OnCreate)
        MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
        MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
        MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
        MESSAGE_HANDLER(SelectionMessage, OnSelectionMessage)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
        MESSAGE_HANDLER(WM_MOUSEMOVE, OnMouseMove)
        MESSAGE_HANDLER(WM_LBUTTONUP, OnButtonUp)
        MESSAGE_HANDLER(WM_CAPTURECHANGED, OnCaptureChanged)
        MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
        CHAIN_MSG_MAP(ControlParts)
    END_MSG_MAP()

    void FinalRelease();

    // _IObjectListCtrl
    STDMETHOD(SetDataClass)(BSTR dataClass) override;
    STDMETHOD(SetTableName)(BSTR tableName) override;
    STDMETHOD(AddColumn)(BSTR title, BSTR name, long width, long typeCode, long alignment, long visible,
                         long position, _IObjectListColumn** column) override;
    STDMETHOD(AddRow)(VARIANT value, long position, long style, _IObjectListRow** row) override;
    STDMETHOD(Clear)() override;
    STDMETHOD(Refresh)() override;
    STDMETHOD(RemoveAllColumns)() override;
    STDMETHOD(GetSelectedIndex)(long* index) override;
    STDMETHOD(GetCellText)(long row, long column, BSTR* text) override;
    STDMETHOD(GetRow)(long index, _IObjectListRow** row) override;
    STDMETHOD(GetColumn)(long index, _IObjectListColumn** column) override;
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }
    STDMETHOD(SelectRow)(long index) override;
    STDMETHOD(Reserved15)() override { return E_NOTIMPL; }
    STDMETHOD(Redraw)() override;
    STDMETHOD(GetSelectedRows)(_IItemCollection** objects) override;
    STDMETHOD(RemoveRow)(IUnknown* obj) override;
    STDMETHOD(GetRowCount)(long* count) override;
    STDMETHOD(GetDataClass)(BSTR* dataClass) override;
    STDMETHOD(SetFlags)(long flags) override;
    STDMETHOD(GetColumnCount)(long* count) override;
    STDMETHOD(GetTableName)(BSTR* tableName) override;
    STDMETHOD(Reserved24)() override { return E_NOTIMPL; }
    STDMETHOD(GetFlags)(long* flags) override;

    // _IObjectListSink
    STDMETHOD(SetEventSink)(HideEvent* sink) override;

    // The control base's hooks.
    HRESULT OnDraw(ATL_DRAWINFO& di) override;
    HRESULT IPersistStreamInit_Load(IStream* stream);
    HRESULT IPersistStreamInit_Save(IStream* stream);
    HRESULT IPersistStreamInit_InitNew();
    // A container that lets the control go takes the dialog's callbacks with it.
    HRESULT IOleObject_SetClientSite(IOleClientSite* site);

    // ListOwner
    long ColumnCount() const override { return static_cast<long>(m_columns.size()); }
    long IndexOfColumn(const ListColumn* column) const override;
    long IndexOfRow(const ListRow* row) const override;
    const ListColumn* ColumnAt(long index) const override;
    void ColumnsChanged() override;
    void RowChanged(const ListRow* row) override;

    // The list view inside the control's window (NULL while it has none), beside its bars.
    HWND ChildWindow() const { return m_list; }
    void PlaceChild(int width, int height);

private:
    typedef CComObject<ListRow> Row;
    typedef CComObject<ListColumn> Column;
    static const UINT SelectionMessage = WM_APP + 1;  // coalesces the list view's changes

    LRESULT OnCreate(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnNotify(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnMeasureItem(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnDrawItem(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnSelectionMessage(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled);
    // The mouse on the bars.
    LRESULT OnButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled);
    LRESULT OnCaptureChanged(UINT, WPARAM, LPARAM, BOOL& bHandled);

    // The rows of the shop's table that the stored definition of the data class names.
    void ShowStoredRows();
    // The list view follows the model: columns (with fitted widths), items, selection.
    void ShowColumns();
    void ShowRows();
    void ShowSelection();
    // Inserts or deletes list view items (`change`); the list view and its bars then share
    // the control anew.
    void ChangeItems(const std::function<void()>& change);
    void InsertItem(long index);
    int FittedWidth(long column, HDC& dc) const;
    void RowsChanged();
    void DrawRow(const DRAWITEMSTRUCT& item) const;
    void ApplyFlags();
    void ItemChanged(const NMLISTVIEW& change);
    void Removed(size_t index);

    // The dialog's callbacks; nothing it raises comes back into the control.
    template <class Call> void CallSink(Call&& call);
    static HideEventRow RowHolder(ListRow* row);
    void SelectionChanged();
    long FirstSelected() const;

    std::vector<CComPtr<Column>> m_columns;
    std::vector<CComPtr<Row>> m_rows;
    std::wstring m_dataClass;
    std::wstring m_tableName;
    long m_flags = 0;
    HideEvent* m_sink = nullptr;
    HWND m_list = NULL;
    ListScroller m_scroller;
    long m_markedRow = -1;           // the row whose rectangle is marked for the next paint
    unsigned long m_markedIn = 0;    // in the scroller's generation
    // What the list view's header shows, so that an unchanged column is not set again (which
    // would redraw the whole list).
    struct ShownColumn {
        std::wstring title;
        int width;
        int format;
        bool operator==(const ShownColumn& o) const { return width == o.width && format == o.format && title == o.title; }
    };
    std::vector<ShownColumn> m_shown;
    int m_syncing = 0;        // the list view's notifications come from our own changes
    bool m_selectionPosted = false;
    bool m_redrawing = false;  // Redraw is refilling the rows; the whole list is marked after
};

template <class Call>
inline void ObjectListCtrl::CallSink(Call&& call)
{
    HideEvent* sink = m_sink;
    if (!sink)
        return;
    // The dialog may let the control go from inside its callback.
    CComPtr<IUnknown> keep(GetUnknown());
    // A failing dialog leaves the list as it is.
    BestEffort(Dropped::AtSystemFrame, [&] { call(sink); });
}
