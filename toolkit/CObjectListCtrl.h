// The dialog side of the host's object list ActiveX control: hosts it as an anchored child,
// holds its _IObjectListCtrl interface, registers its HideEvent part for the control's row
// callbacks, fills it from a collection of objects through the overridable FillRow, and
// defines the list's data table in the persistence component from the list's columns.
//
// The callbacks run inside the control's module: they let no exception out and answer 0.
// The registration is taken back, and the control's window destroyed, when the wrapper dies,
// so the control never calls a wrapper that is gone.
#pragma once

#include "FlyOutWnd.h"

#include <Durvance_ptr.h>
#include <HideEvent.h>
#include <Retail_ptr.h>

// The table definition together with its base, the persistent object that names the table.
typedef _Intrf_Ptr<_TableDefPTR<Shared<_IPersistentObjectPtr>>, _ITableDef> ObjectListTableDef;

class CObjectListCtrl : public HideEvent, public FlyOutWnd, public _IObjectListCtrlPtr {
    DECLARE_DYNAMIC(CObjectListCtrl)
public:
    CObjectListCtrl();
    ~CObjectListCtrl() override;

    static const CLSID& GetControlClsid();

    // HideEvent: the control's callbacks.
    long OnRowObject(HideEventRow row) override;
    long OnListEvent1(HideEventRow row) override;
    long OnListEvent2(HideEventRow row, long rowIndex, long columnIndex) override;
    long OnListEvent3(HideEventRow row, long rowIndex) override;
    long OnListEvent4(HideEventRow row, long virtualKey) override;
    long OnListEvent5(HideEventRow row) override;
    long OnListEvent6(HideEventRow row, HideEventObject object, _IObjectListCtrlPtr list) override;

    // Fills the list: FillRow for the column call (an empty object), then for each object of
    // the collection with an empty row; then the data table is defined. Failures of the
    // outside interfaces are raised to the caller (_com_error).
    virtual void FillFromCollection(_IObjectCollectionPtr collection, BOOL clear);
    virtual void FillFromShortCollection(_IItemCollectionPtr collection, BOOL clear);
    // One row: with an empty row holder a new row is wanted (stored in the holder), with a
    // row given its cells are filled. Subclasses override it; here it does nothing.
    virtual long FillRow(_IPersistentObjectPtr object, HideEventRow* row);

    // Creates the control's window (the class name and the context are not used).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    // Takes the control interface from the window's site and registers the callbacks; a
    // window without a site (not an ActiveX control) attaches nothing.
    void AttachControl();
    // Takes the registration back and lets the control interface go.
    void DetachControl();

    int m_columnsDefined;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    DECLARE_MESSAGE_MAP()

private:
    BOOL m_closing;     // the wrapper is being destroyed

    // The start of every fill: the list attached (and cleared), then FillRow's column call.
    void BeginFill(BOOL clear);
    // The data table of the list, from its columns; keepFields adds to the fields there are.
    void DefineTable(bool keepFields);
};
