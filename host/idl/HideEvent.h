// HideEvent: how the host's object list control calls back into the dialog that shows it.
// A plain C++ class (no COM, no window messages) whose table both sides compile from this
// header: the dialog derives from it and hands its HideEvent part to
// _IObjectListSink::SetEventSink; the control calls the seven operations below, in this
// table order, on the thread of its window. NULL takes the registration back.
//
// Each operation receives the row it concerns as a holder by value (_IObjectListEvent with
// its base cell interface _IObjectListRow shared below it; an empty holder when there is no
// such row) and answers a 32-bit value, 0 unless told otherwise; the control ignores it.
// An implementation must not let an exception out: it returns into the control's frames,
// which belong to another module.
#pragma once

#include "Controls_ptr.h"

// The row argument: _IObjectListEvent over its base _IObjectListRow.
typedef _Intrf_Ptr<_ObjectListEventPTR<Shared<_IObjectListRowPtr>>, _IObjectListEvent>
    HideEventRow;
// Any object (the row's object in OnListEvent6).
typedef _Intrf_Ptr<_UnknownPTR<void>, IUnknown> HideEventObject;

class HideEvent {
public:
    // Redraw asks for the row of an object to be filled again (its cells, from the object).
    virtual long OnRowObject(HideEventRow row) = 0;
    // The selection changed; row is the row now selected (empty when none is).
    virtual long OnListEvent1(HideEventRow row) = 0;
    // A cell was clicked: its row, the row index and the column index.
    virtual long OnListEvent2(HideEventRow row, long rowIndex, long columnIndex) = 0;
    // A row was double-clicked: the row and its index.
    virtual long OnListEvent3(HideEventRow row, long rowIndex) = 0;
    // A key went down in the list: the selected row (or empty) and the virtual-key code.
    virtual long OnListEvent4(HideEventRow row, long virtualKey) = 0;
    // The list was cleared (row empty).
    virtual long OnListEvent5(HideEventRow row) = 0;
    // RemoveRow took a row out: the row, its object and the list.
    virtual long OnListEvent6(HideEventRow row, HideEventObject object, _IObjectListCtrlPtr list) = 0;

protected:
    // Not deleted through this class: the dialog owns itself.
    ~HideEvent() {}
};
