// A row of the object list: its own first cell, its further cells, the object it shows and
// whether it is selected. ListCell is the _IObjectListRow of a further cell; it refers to
// its row and its index, so a cell object stays valid as long as somebody holds it.
#pragma once

#include <atlbase.h>
#include <atlcom.h>

#include "Controls.h"
#include "ListOwner.h"

#include <string>
#include <vector>

class ATL_NO_VTABLE ListRow
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<_IObjectListEvent, &IID__IObjectListEvent, &LIBID_CONTROLSLib, 1, 0>,
      public ISupportErrorInfoImpl<&IID__IObjectListEvent, &IID__IObjectListRow> {
public:
    BEGIN_COM_MAP(ListRow)
        COM_INTERFACE_ENTRY(_IObjectListEvent)
        COM_INTERFACE_ENTRY(_IObjectListRow)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static CComPtr<CComObject<ListRow>> Make(const VARIANT& value, long style);

    // _IObjectListRow: the row's own cell (index 0)
    STDMETHOD(GetValue)(VARIANT* value) override { return CellGetValue(0, value); }
    STDMETHOD(GetText)(BSTR* text) override { return CellGetText(0, text); }
    STDMETHOD(GetColumnIndex)(long* column) override;
    STDMETHOD(GetAlignment)(long* format) override { return CellGetAlignment(0, format); }
    STDMETHOD(SetAlignment)(long format) override { return CellSetAlignment(0, format); }
    STDMETHOD(GetStyle)(long* style) override { return CellGetStyle(0, style); }
    STDMETHOD(SetStyle)(long style) override { return CellSetStyle(0, style); }
    STDMETHOD(GetRowIndex)(long* row) override;
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved10)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved11)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved14)() override { return E_NOTIMPL; }
    STDMETHOD(SetValue)(VARIANT value) override { return CellSetValue(0, value); }
    STDMETHOD(Reserved16)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved17)() override { return E_NOTIMPL; }
    // _IObjectListEvent
    STDMETHOD(GetCell)(long index, _IObjectListRow** cell) override;
    STDMETHOD(GetObject)(IUnknown** obj) override;
    STDMETHOD(SetObject)(IUnknown* obj) override;
    STDMETHOD(GetCellCount)(long* count) override;

    // The cell operations, shared with ListCell.
    HRESULT CellGetValue(long index, VARIANT* value);
    HRESULT CellGetText(long index, BSTR* text);
    HRESULT CellGetAlignment(long index, long* format);
    HRESULT CellSetAlignment(long index, long format);
    HRESULT CellGetStyle(long index, long* style);
    HRESULT CellSetStyle(long index, long style);
    HRESULT CellSetValue(long index, const VARIANT& value);

    // For the list.
    void Attach(ListOwner* owner)
    {
        m_owner = owner;
        ForgetWidths();
    }
    void Detach()
    {
        m_owner = nullptr;
        ForgetWidths();
    }
    bool Attached() const { return m_owner != nullptr; }
    IUnknown* Object() const { return m_object; }
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected) { m_selected = selected; }
    // A column was inserted at index, or every column went.
    void InsertCell(long index);
    void DropCells();
    // What the list draws in a cell: its text, DrawText format and colour (-1: the list's).
    std::wstring Text(long index) const;
    long Format(long index) const;
    long Style(long index) const;
    // The width the list measured for a cell's text, kept until the row or the columns
    // change, so that fitting a column does not measure every row again; -1: not measured.
    int MeasuredWidth(long index) const;
    void SetMeasuredWidth(long index, int width);
    void ForgetWidths() { m_widths.clear(); }

private:
    struct Cell {
        CComVariant value;
        long format = -1;  // -1: the column's default
        long style = -1;
    };
    // The cell at index, made when first asked for; raises E_INVALIDARG past the row's cells
    // (as many as the list has columns, at least one).
    Cell& At(long index);
    const Cell* Find(long index) const;
    long CellLimit() const;
    // Raises E_INVALIDARG past the row's cells.
    void CheckIndex(long index) const;
    void Changed();

    ListOwner* m_owner = nullptr;
    std::vector<Cell> m_cells;
    std::vector<int> m_widths;
    CComPtr<IUnknown> m_object;
    bool m_selected = false;
};

class ATL_NO_VTABLE ListCell
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<_IObjectListRow, &IID__IObjectListRow, &LIBID_CONTROLSLib, 1, 0>,
      public ISupportErrorInfoImpl<&IID__IObjectListRow> {
public:
    BEGIN_COM_MAP(ListCell)
        COM_INTERFACE_ENTRY(_IObjectListRow)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    static CComPtr<_IObjectListRow> Make(ListRow* row, long index);

    STDMETHOD(GetValue)(VARIANT* value) override { return m_row->CellGetValue(m_index, value); }
    STDMETHOD(GetText)(BSTR* text) override { return m_row->CellGetText(m_index, text); }
    STDMETHOD(GetColumnIndex)(long* column) override;
    STDMETHOD(GetAlignment)(long* format) override { return m_row->CellGetAlignment(m_index, format); }
    STDMETHOD(SetAlignment)(long format) override { return m_row->CellSetAlignment(m_index, format); }
    STDMETHOD(GetStyle)(long* style) override { return m_row->CellGetStyle(m_index, style); }
    STDMETHOD(SetStyle)(long style) override { return m_row->CellSetStyle(m_index, style); }
    STDMETHOD(GetRowIndex)(long* row) override { return m_row->GetRowIndex(row); }
    STDMETHOD(Reserved9)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved10)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved11)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved14)() override { return E_NOTIMPL; }
    STDMETHOD(SetValue)(VARIANT value) override { return m_row->CellSetValue(m_index, value); }
    STDMETHOD(Reserved16)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved17)() override { return E_NOTIMPL; }

private:
    CComPtr<ListRow> m_row;
    long m_index = 0;
};

// The text a cell shows for value in a column of type typeCode, in the user's locale.
std::wstring FormatCell(const VARIANT& value, long typeCode);
