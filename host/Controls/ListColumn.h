// One column of the object list: title, field name, width, VARIANT type of its values,
// alignment of its title and of cells that do not set their own, visibility.
#pragma once

#include <atlbase.h>
#include <atlcom.h>

#include "Controls.h"
#include "ListOwner.h"

#include <string>

// A date-time column: values are shown as dates (the data table stores them as VT_DATE).
const long DateTimeColumnType = 258;

class ATL_NO_VTABLE ListColumn
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<_IObjectListColumn, &IID__IObjectListColumn, &LIBID_CONTROLSLib, 1, 0>,
      public ISupportErrorInfoImpl<&IID__IObjectListColumn> {
public:
    BEGIN_COM_MAP(ListColumn)
        COM_INTERFACE_ENTRY(_IObjectListColumn)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // A new column object with its settings, not yet in a list.
    static CComPtr<CComObject<ListColumn>> Make(const std::wstring& title, const std::wstring& name,
                                                long width, long typeCode, long alignment,
                                                bool visible);

    STDMETHOD(GetTitle)(BSTR* title) override;
    STDMETHOD(SetTitle)(BSTR title) override;
    STDMETHOD(GetWidth)(long* width) override;
    STDMETHOD(GetTypeCode)(long* typeCode) override;
    STDMETHOD(SetWidth)(long width) override;
    STDMETHOD(GetIndex)(long* index) override;
    STDMETHOD(GetAlignment)(long* format) override;
    STDMETHOD(SetAlignment)(long format) override;
    STDMETHOD(GetVisible)(long* visible) override;
    STDMETHOD(Reserved10)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved11)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved12)() override { return E_NOTIMPL; }
    STDMETHOD(Reserved13)() override { return E_NOTIMPL; }
    STDMETHOD(GetName)(BSTR* name) override;
    STDMETHOD(SetName)(BSTR name) override;

    void Attach(ListOwner* owner) { m_owner = owner; }
    void Detach() { m_owner = nullptr; }

    const std::wstring& Title() const { return m_title; }
    long Width() const { return m_width; }
    long TypeCode() const { return m_typeCode; }
    long Alignment() const { return m_alignment; }
    bool Visible() const { return m_visible; }
    // The DrawText format of a cell that sets none: numbers and dates to the right, the rest
    // as the column's title.
    long DefaultCellFormat() const;
    // The fitted width the title needs, as measured by the list (-1 until then; a new title
    // forgets it).
    int MeasuredTitleWidth() const { return m_titleWidth; }
    void SetMeasuredTitleWidth(int width) { m_titleWidth = width; }

private:
    void Changed();

    ListOwner* m_owner = nullptr;
    std::wstring m_title;
    std::wstring m_name;
    long m_width = 0;
    long m_typeCode = VT_BSTR;
    long m_alignment = DT_LEFT;
    bool m_visible = true;
    int m_titleWidth = -1;
};
