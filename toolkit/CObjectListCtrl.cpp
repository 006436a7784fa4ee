// The object list wrapper.
#include "CObjectListCtrl.h"

#include <AfxBestEffort.h>
#include <afxdisp.h>
#include <vector>

// Hosts the list control in a window, keeps its interface in the smart pointer base and passes its
// row callbacks to the virtual FillRow. Attaching is lazy: DefWindowProc tries on incoming
// messages until the interface is held, and BeginFill tries again before a fill. A fill makes the
// column call, then one FillRow call for each object, and ends by writing a table definition built
// from the list's columns to the table store. m_closing blocks attaching once destruction has
// begun.
IMPLEMENT_DYNAMIC(CObjectListCtrl, FlyOutWnd)

BEGIN_MESSAGE_MAP(CObjectListCtrl, FlyOutWnd)
END_MESSAGE_MAP()

namespace {

const CLSID ObjectListClsid = { 0x95189F02, 0x3E30, 0x412A, { 0xB6, 0x8B, 0xDC, 0xDA, 0x19, 0xAA, 0x17, 0x99 } };
const CLSID TableStoreClsid = { 0x6E5AEE14, 0x860C, 0x4DF2, { 0xB2, 0xEF, 0x09, 0x84, 0xC5, 0xBD, 0xDF, 0xAE } };
const CLSID TableDefClsid = { 0xD67EF0E2, 0xDD17, 0x4209, { 0xAD, 0x98, 0x42, 0xB1, 0xE1, 0xAB, 0x46, 0x21 } };
const CLSID FieldDefClsid = { 0xF8A2D747, 0xF2AE, 0x45FA, { 0xA2, 0x27, 0xDC, 0x83, 0xE4, 0xE7, 0xD0, 0x3E } };

// A date-time column is stored as the type of code 7.
const long DateTimeColumn = 258;
const long DateTypeCode = 7;

_IFieldDefPtr NewField(const _bstr_t& name, const _bstr_t& type)
{
    _IFieldDefPtr field(FieldDefClsid);
    field->SetName(name);
    field->SetType(type);
    field->SetSize(0);
    return field;
}

} // namespace

CObjectListCtrl::CObjectListCtrl() : m_columnsDefined(0), m_closing(FALSE) {}

CObjectListCtrl::~CObjectListCtrl()
{
    // The messages of the window's destruction must not attach (and register) it again.
    m_closing = TRUE;
    // The window goes first, while this class's DefWindowProc still receives its messages;
    // DetachControl then releases the interface, which can still be held after the window is gone.
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    DetachControl();
}

const CLSID& CObjectListCtrl::GetControlClsid()
{
    return ObjectListClsid;
}

BOOL CObjectListCtrl::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                             UINT nID, void*)
{
    // The interface is not taken here; that is left to DefWindowProc and BeginFill.
    return CreateControl(GetControlClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void CObjectListCtrl::AttachControl()
{
    if (GetInterfacePtr() || !m_hWnd || m_closing)
        return;
    IUnknown* control = GetControlUnknown();
    if (!control)
        return;     // no site: nothing to attach to
    // The reference names the smart pointer base of this object, so the assignment stores the
    // interface in the wrapper itself. From then on GetInterfacePtr is not null and later calls
    // return at the top.
    _IObjectListCtrlPtr& list = *this;
    list = _IObjectListCtrlPtr::QueryFrom(control);
    if (!list)
        return;
    list->GetFlags();
    _IObjectListSinkPtr sink = _IObjectListSinkPtr::QueryFrom(control);
    // The cast picks the HideEvent base, the part with the callbacks; with several bases its
    // address can differ from that of the whole object.
    if (sink)
        sink->SetEventSink(static_cast<HideEvent*>(this));
}

void CObjectListCtrl::DetachControl()
{
    _IObjectListCtrlPtr& list = *this;
    if (!list)
        return;
    // The control is going away anyway.
    BestEffort(Dropped::InTeardown, [&] {
        _IObjectListSinkPtr sink = _IObjectListSinkPtr::QueryFrom(list.GetInterfacePtr());
        if (sink)
            sink->SetEventSink(nullptr);
    });
    list = 0;
}

LRESULT CObjectListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A control a dialog template holds attaches on its first message after subclassing;
    // a window on its way out attaches nothing.
    if (!GetInterfacePtr() && m_hWnd && !m_closing && message != WM_DESTROY && message != WM_NCDESTROY) {
        // The next message tries again.
        AfxBestEffort(Dropped::Optional, [&] { AttachControl(); });
    }
    return FlyOutWnd::DefWindowProc(message, wParam, lParam);
}

// ---- callbacks ------------------------------------------------------------------------------

long CObjectListCtrl::OnRowObject(HideEventRow row)
{
    // Nothing may return into the control's module by exception.
    BestEffort(Dropped::AtSystemFrame, [&] {
        // FillRow gets the address of the local row holder, which already has a row, so an
        // override fills cells instead of making a new row. The answer is 0 even when an exception
        // was dropped.
        HideEventObject object = row->GetObject();
        _IPersistentObjectPtr persistent = _IPersistentObjectPtr::QueryFrom(object.GetInterfacePtr());
        FillRow(persistent, &row);
    });
    return 0;
}

long CObjectListCtrl::OnListEvent1(HideEventRow) { return 0; }
long CObjectListCtrl::OnListEvent2(HideEventRow, long, long) { return 0; }
long CObjectListCtrl::OnListEvent3(HideEventRow, long) { return 0; }
long CObjectListCtrl::OnListEvent4(HideEventRow, long) { return 0; }
long CObjectListCtrl::OnListEvent5(HideEventRow) { return 0; }
long CObjectListCtrl::OnListEvent6(HideEventRow, HideEventObject, _IObjectListCtrlPtr) { return 0; }

long CObjectListCtrl::FillRow(_IPersistentObjectPtr, HideEventRow*)
{
    return 0;
}

// ---- filling --------------------------------------------------------------------------------

void CObjectListCtrl::BeginFill(BOOL clear)
{
    AttachControl();
    _IObjectListCtrlPtr& list = *this;
    if (clear)
        list->Clear();
    // The empty object and empty holder mark the column call. It comes before the callers test
    // their collection, so a null collection still gets its columns but no rows and no table
    // definition.
    HideEventRow columns;
    FillRow(_IPersistentObjectPtr(), &columns);
}

void CObjectListCtrl::FillFromCollection(_IObjectCollectionPtr collection, BOOL clear)
{
    BeginFill(clear);
    if (!collection)
        return;
    const long count = collection->GetCount();
    // Collection items count from 1: with a count of 3, items 1, 2 and 3 are read. The row holder
    // is new on each pass, which is how FillRow knows to make a row.
    for (long i = 1; i <= count; ++i) {
        HideEventRow row;
        FillRow(collection->Item(i), &row);
    }
    DefineTable(false);
}

void CObjectListCtrl::FillFromShortCollection(_IItemCollectionPtr collection, BOOL clear)
{
    BeginFill(clear);
    if (!collection)
        return;
    const long count = collection->GetCount();
    for (long i = 1; i <= count; ++i) {
        HideEventRow row;
        HideEventObject item = collection->Item(static_cast<short>(i));
        FillRow(_IPersistentObjectPtr::QueryFrom(item.GetInterfacePtr()), &row);
    }
    DefineTable(true);
}

void CObjectListCtrl::DefineTable(bool keepFields)
{
    _IObjectListCtrlPtr& list = *this;
    _ITableStorePtr store(TableStoreClsid);
    GUID classGuid = GUID_NULL;
    // The list's data class, as a GUID string, is the key of the table in the store. If it does
    // not parse, nothing is defined.
    _bstr_t dataClass = list->GetDataClass();
    if (FAILED(::CLSIDFromString(dataClass.length() ? static_cast<LPOLESTR>(dataClass) : const_cast<LPOLESTR>(L""),
                                 &classGuid)))
        return;

    ObjectListTableDef table = store->GetTableDef(classGuid);
    if (!table)
        table = ObjectListTableDef(TableDefClsid);

    const _bstr_t tableName = list->GetTableName();
    if (!keepFields) {
        table->SetName(tableName);
        table->SetClassGUID(classGuid);
        // The fields are gathered first and removed afterwards, so that removal cannot shift the
        // indexes (from 1) that GetField is being called with.
        std::vector<_IFieldDefPtr> fields;
        const long count = table->GetFieldCount();
        for (long i = 1; i <= count; ++i)
            fields.push_back(table->GetField(i));
        for (const _IFieldDefPtr& field : fields)
            table->RemoveField(field);
    } else {
        if (table->GetName() != tableName)
            table->SetName(tableName);
        if (table->GetClassGUID() != classGuid)
            table->SetClassGUID(classGuid);
    }

    table->AddField(NewField("OID", "INTEGER"));
    const long columns = list->GetColumnCount();
    // Columns count from 0, unlike the table's fields.
    for (long k = 0; k < columns; ++k) {
        _IObjectListColumnPtr column = list->GetColumn(k);
        const long code = column->GetTypeCode();
        // A column of code 258 asks for the type name of code 7; another code, say 3, is passed on
        // unchanged.
        table->AddField(NewField(column->GetName(), table->GetTypeName(code == DateTimeColumn ? DateTypeCode : code)));
    }
    store->CreateTable(classGuid, table);
}
