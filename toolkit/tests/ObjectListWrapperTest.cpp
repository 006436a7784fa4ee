// The object list wrapper with the host's real control (Controls.dll) in a dialog and the
// persistence component's real schema store (Durvance.dll): a fill that defines the data
// table, a window without a site, a control that outlives its wrapper, a FillRow that throws.
#include "ControlsTestSupport.h"

#include <CObjectListCtrl.h>
#include <afxdisp.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs a list wrapper against the real control: a fill passes objects to FillRow, which defines
// the columns once and then adds or updates rows, and the resulting table definition is read back
// from the schema store. The collections are small COM doubles, one with long and one with short
// indices. Each test embeds a list in the fixture's dialog, except the one that subclasses a plain
// window. The call counter in LineList shows how often the wrapper was asked for a row, both in
// fills and when the control redraws.
const GUID DataClass = { 0x4E1D5A20, 0x7C3B, 0x4F0A, { 0x9B, 0x61, 0x2D, 0x8E, 0x55, 0x13, 0xA7, 0x42 } };
const CLSID TableStoreClsid = { 0x6E5AEE14, 0x860C, 0x4DF2, { 0xB2, 0xEF, 0x09, 0x84, 0xC5, 0xBD, 0xDF, 0xAE } };

// A read-only collection of objects, counted from 1.
class TestCollection : public testsupport::CountedDouble<_IObjectCollection> {
public:
    static _IObjectCollectionPtr Make(const std::vector<_IPersistentObjectPtr>& objects)
    {
        // The false makes the smart pointer adopt the reference that comes from new instead of
        // adding another, which nobody would release.
        return _IObjectCollectionPtr(new TestCollection(objects), false);
    }
    // The result is cleared before the range check, so a refused index leaves null behind. On
    // success the caller receives a reference of its own and must release it.
    STDMETHODIMP Item(long index, _IPersistentObject** obj) override
    {
        *obj = nullptr;
        if (index < 1 || index > static_cast<long>(m_objects.size()))
            return E_INVALIDARG;
        *obj = m_objects[static_cast<size_t>(index - 1)];
        (*obj)->AddRef();
        return S_OK;
    }
    STDMETHODIMP GetCount(long* count) override
    {
        *count = static_cast<long>(m_objects.size());
        return S_OK;
    }
    STDMETHODIMP Reserved3() override { return E_NOTIMPL; }

private:
    explicit TestCollection(const std::vector<_IPersistentObjectPtr>& objects) : m_objects(objects) {}
    std::vector<_IPersistentObjectPtr> m_objects;
};

// A list with 16-bit indices from 1 (a receipt's lines).
class TestItems : public testsupport::CountedDouble<_IItemCollection> {
public:
    static _IItemCollectionPtr Make(const std::vector<_IPersistentObjectPtr>& objects)
    {
        return _IItemCollectionPtr(new TestItems(objects), false);
    }
    // An index out of range is answered with S_OK and a null item, where TestCollection returns
    // E_INVALIDARG; callers have to look at the pointer. The size is cast to short, so a list must
    // stay within 32767 objects.
    STDMETHODIMP Item(short index, IUnknown** item) override
    {
        *item = nullptr;
        if (index >= 1 && index <= static_cast<short>(m_objects.size())) {
            *item = m_objects[static_cast<size_t>(index - 1)];
            (*item)->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP Reserved2() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved3() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved4() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved5() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved6() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved7() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved8() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved9() override { return E_NOTIMPL; }
    STDMETHODIMP Reserved10() override { return E_NOTIMPL; }
    STDMETHODIMP GetCount(short* count) override
    {
        *count = static_cast<short>(m_objects.size());
        return S_OK;
    }

private:
    explicit TestItems(const std::vector<_IPersistentObjectPtr>& objects) : m_objects(objects) {}
    std::vector<_IPersistentObjectPtr> m_objects;
};

// A list of the receipt screen's kind: three columns on the first call, a row per object.
class LineList : public CObjectListCtrl {
public:
    // Serves three requests: without an object it defines the columns at most, with an object and
    // an empty row it adds one and hands it back through the pointer, and with an existing row it
    // rewrites the name only.
    long FillRow(_IPersistentObjectPtr object, HideEventRow* row) override
    {
        // Counted before the throw, so calls that fail are included.
        ++(*calls);
        if (throwing)
            throw std::runtime_error("a row that cannot be filled");
        _IObjectListCtrlPtr& list = *this;
        // The flag survives between fills; without it a second fill would add the three columns
        // again.
        if (!m_columnsDefined) {
            list->AddColumn("Ποσότητα", "Quantity", 60, VT_R8, DT_RIGHT, 1, -1);
            list->AddColumn("Είδος", "Name", 120, VT_BSTR, DT_LEFT, 1, -1);
            list->AddColumn("Ώρα", "SoldAt", 80, 258, DT_LEFT, 1, -1);
            m_columnsDefined = 1;
        }
        if (!object)
            return 0;
        // The new row is stored in the caller's variable and tied to its object before the cell is
        // written, so the line below works for new and existing rows alike. Cells count from 0,
        // which makes 1 the name.
        if (!*row) {
            *row = HideEventRow::QueryFrom(list->AddRow(_variant_t(1.5), -1, -1).GetInterfacePtr());
            (*row)->SetObject(HideEventObject(object.GetUnknown(), true));
        }
        (*row)->GetCell(1)->SetValue(object->GetName());
        return 0;
    }
    // Shared so that a test can keep a copy and read the count after the list itself is destroyed.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    bool throwing = false;
};

class ObjectListWrapper : public ::testing::Test {
protected:
    // MFC needs control containment enabled before a window can host an ActiveX control, so this
    // runs ahead of the suite's first dialog.
    static void SetUpTestSuite() { AfxEnableControlContainer(); }
    void SetUp() override { ASSERT_TRUE(dialog.Make(500, 300)); }

    void Embed(LineList& list)
    {
        ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 410, 210), &dialog, 294));
        // The interface can be fetched only once Create has made the control and its site, hence
        // this order.
        list.AttachControl();
        ASSERT_TRUE(list.GetInterfacePtr());
        _IObjectListCtrlPtr& control = list;
        // The text form of DataClass; the two must stay equal, or the lookup by DataClass would
        // miss the table this list defines.
        control->SetDataClass(L"{4E1D5A20-7C3B-4F0A-9B61-2D8E5513A742}");
        control->SetTableName(L"ReceiptLines");
    }

    // As a fixture member it outlives the lists local to a test body, so a child is gone before
    // its parent window.
    EmptyDialog dialog;
};

TEST_F(ObjectListWrapper, AFillAddsRowsAndDefinesTheDataTable)
{
    LineList list;
    Embed(list);
    std::vector<_IPersistentObjectPtr> objects = { TestObject::Make("Καφές"), TestObject::Make("Τσάι") };
    list.FillFromCollection(TestCollection::Make(objects), TRUE);
    EXPECT_EQ(3, *list.calls) << "the column call and one per object";
    _IObjectListCtrlPtr& control = list;
    EXPECT_EQ(2, control->GetRowCount());
    EXPECT_EQ(_bstr_t(L"Τσάι"), control->GetCellText(1, 1));

    // A new store object is created for the lookup, so the definition must be found through the
    // store and not just in the instance the wrapper used.
    ObjectListTableDef table = _ITableStorePtr(TableStoreClsid)->GetTableDef(DataClass);
    ASSERT_TRUE(table);
    EXPECT_EQ(_bstr_t(L"ReceiptLines"), table->GetName());
    // The key OID comes first although no column defines it. The column types follow in column
    // order: VT_R8 as FLOAT, VT_BSTR as VARCHAR(255) and 258 as DATETIME.
    const struct {
        const wchar_t* name;
        const wchar_t* type;
    } fields[] = { { L"OID", L"INTEGER" }, { L"Quantity", L"FLOAT" }, { L"Name", L"VARCHAR(255)" }, { L"SoldAt", L"DATETIME" } };
    ASSERT_EQ(4, table->GetFieldCount());
    for (long i = 0; i < 4; ++i) {
        // Fields count from 1, the expected array from 0.
        _IFieldDefPtr field = table->GetField(i + 1);
        EXPECT_EQ(_bstr_t(fields[i].name), field->GetName()) << i;
        EXPECT_EQ(_bstr_t(fields[i].type), field->GetType()) << i;
        // The size stays 0 even for the text field, whose length is part of the type text.
        EXPECT_EQ(0, field->GetSize());
    }

    // Filling again replaces the fields instead of adding them twice.
    list.FillFromCollection(TestCollection::Make(objects), TRUE);
    EXPECT_EQ(2, control->GetRowCount());
    EXPECT_EQ(4, _ITableStorePtr(TableStoreClsid)->GetTableDef(DataClass)->GetFieldCount());

    // Redraw asks the wrapper for every row again through HideEvent.
    *list.calls = 0;
    control->Redraw();
    // One call per row and none for the columns, unlike the three calls of the first fill.
    EXPECT_EQ(2, *list.calls);
}

TEST_F(ObjectListWrapper, AShortFillKeepsTheFieldsTheTableHas)
{
    // A class id of its own keeps the seeded table apart from the one other tests define under
    // DataClass.
    const GUID shortClass = { 0x6A0B1C2D, 0x3E4F, 0x4A5B, { 0x8C, 0x9D, 0x0E, 0x1F, 0x2A, 0x3B, 0x4C, 0x5D } };
    _ITableStorePtr store(TableStoreClsid);
    ObjectListTableDef seeded(CLSID_TableDef);
    seeded->SetName(L"OldLines");
    seeded->SetClassGUID(shortClass);
    _IFieldDefPtr extra(CLSID_FieldDef);
    extra->SetName(L"Extra");
    extra->SetType(L"INTEGER");
    seeded->AddField(extra);
    store->CreateTable(shortClass, seeded);

    LineList list;
    Embed(list);
    _IObjectListCtrlPtr& control = list;
    // Replaces the class set by Embed and has to come before the fills, which define the table
    // under the current class.
    control->SetDataClass(L"{6A0B1C2D-3E4F-4A5B-8C9D-0E1F2A3B4C5D}");
    std::vector<_IPersistentObjectPtr> objects = { TestObject::Make("a"), TestObject::Make("b"), TestObject::Make("c") };
    list.FillFromShortCollection(TestItems::Make(objects), TRUE);
    // The second fill checks for duplicates: one seeded field, the key and three columns make 5,
    // where adding them again would give 9.
    list.FillFromShortCollection(TestItems::Make(objects), TRUE);
    EXPECT_EQ(3, control->GetRowCount());
    ObjectListTableDef table = store->GetTableDef(shortClass);
    ASSERT_TRUE(table);
    EXPECT_EQ(_bstr_t(L"ReceiptLines"), table->GetName());
    ASSERT_EQ(5, table->GetFieldCount()) << "the field there was, the key and three columns";
    EXPECT_EQ(_bstr_t(L"Extra"), table->GetField(1)->GetName());

    // The long fill defines the table afresh.
    list.FillFromCollection(TestCollection::Make(objects), TRUE);
    // The key and three columns are left; the seeded field is gone.
    EXPECT_EQ(4, store->GetTableDef(shortClass)->GetFieldCount());
}

TEST_F(ObjectListWrapper, AnEmptyFillClearsAndDefinesColumnsOnly)
{
    LineList list;
    Embed(list);
    list.FillFromCollection(TestCollection::Make({ TestObject::Make("x") }), TRUE);
    // A null collection counts as an empty one. The fill before it provides a row to clear and
    // columns that must survive.
    list.FillFromCollection(_IObjectCollectionPtr(), TRUE);
    _IObjectListCtrlPtr& control = list;
    EXPECT_EQ(0, control->GetRowCount());
    EXPECT_EQ(3, control->GetColumnCount());
}

TEST_F(ObjectListWrapper, AWindowWithoutASiteAttachesNothing)
{
    CStatic plain;
    ASSERT_TRUE(plain.Create("not a control", WS_CHILD | WS_VISIBLE, CRect(10, 220, 200, 240), &dialog, 295));
    // MFC ties a window handle to one CWnd at a time, so the static control has to let go before
    // the list can subclass the same window.
    HWND hwnd = plain.UnsubclassWindow();
    LineList list;
    ASSERT_TRUE(list.SubclassWindow(hwnd));
    // Sends a message through the wrapper's window procedure while there is no control behind it.
    list.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("still a window"));
    list.AttachControl();
    EXPECT_FALSE(list.GetInterfacePtr());
    // Without an interface the fill raises an error to its caller instead of silently doing
    // nothing.
    EXPECT_THROW(list.FillFromCollection(_IObjectCollectionPtr(), TRUE), _com_error);
    list.DestroyWindow();
}

TEST_F(ObjectListWrapper, AControlThatOutlivesItsWrapperCallsNobody)
{
    // Held by pointer so that the wrapper can be destroyed in the middle of the test.
    auto list = std::make_unique<LineList>();
    Embed(*list);
    std::shared_ptr<int> calls = list->calls;
    list->FillFromCollection(TestCollection::Make({ TestObject::Make("x") }), TRUE);
    // A copy, not a reference as in the other tests: it holds its own COM reference, and a
    // reference into the wrapper would dangle after the reset.
    _IObjectListCtrlPtr control = *list;     // the control stays alive past the wrapper
    HWND window = list->m_hWnd;
    list.reset();
    EXPECT_FALSE(::IsWindow(window)) << "the control's window outlived its wrapper";
    *calls = 0;
    control->Redraw();      // would call a freed HideEvent if it were still registered
    EXPECT_EQ(0, *calls);
}

TEST_F(ObjectListWrapper, AFillRowThatThrowsDoesNotReachTheControl)
{
    LineList list;
    Embed(list);
    list.FillFromCollection(TestCollection::Make({ TestObject::Make("x"), TestObject::Make("y") }), TRUE);
    // Set after the first fill, so two rows already exist for the redraw to ask about.
    list.throwing = true;
    *list.calls = 0;
    _IObjectListCtrlPtr& control = list;
    // A C++ exception must not cross a COM call, so the redraw still reports S_OK. The count of 2
    // shows that the first failure does not stop the second row, and both rows remain.
    EXPECT_EQ(S_OK, control->Redraw());
    EXPECT_EQ(2, *list.calls);
    EXPECT_EQ(2, control->GetRowCount());
    // A direct fill raises to its caller.
    EXPECT_THROW(list.FillFromCollection(TestCollection::Make({ TestObject::Make("z") }), TRUE), std::runtime_error);
}

} // namespace
