// The station and collection COM objects: what QueryInterface, ISupportErrorInfo and the
// merged dispatcher answer, the method shells, and the station's scale.
#include "PonderaTestSupport.h"
#include <ComDouble.h>
#include <gtest/gtest.h>

using namespace pondera_test;

namespace {

template <class I>
I* Query(IUnknown* object, REFIID iid)
{
    void* p = nullptr;
    return SUCCEEDED(object->QueryInterface(iid, &p)) ? static_cast<I*>(p) : nullptr;
}

// One value of the parameterized tests. For absent, each class names the menu interface that the
// other one has, so a mix-up of the two interface tables is noticed.
struct ObjectClass {
    const char* name;
    const CLSID* clsid;
    std::vector<const IID*> interfaces;  // the COM map after ISupportErrorInfo
    const IID* own;                      // answers IDispatch
    const IID* absent;
};

const ObjectClass kStation = {"ScaleStation", &CLSID_ScaleStation,
                              {&IID__IPersistentState, &IID__IPersistentObject, &IID__IComponent,
                               &IID__IMenuCommand, &IID_IScaleStation},
                              &IID_IScaleStation, &IID__IPopUpMenu};
const ObjectClass kCollection = {"ScaleStationCol", &CLSID_ScaleStationCol,
                                 {&IID__IComponent, &IID__IPersistentState, &IID__IPersistentObject,
                                  &IID__IPopUpMenu, &IID_IScaleStationCol},
                                 &IID_IScaleStationCol, &IID__IMenuCommand};

class StationObjects : public ::testing::TestWithParam<ObjectClass> {
protected:
    // A new object for each test, so names and ports set by one do not reach the next. It is asked
    // for as IUnknown because InterfaceTable compares that identity pointer.
    void SetUp() override
    {
        ASSERT_EQ(S_OK, CoCreateInstance(*GetParam().clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                         reinterpret_cast<void**>(&m_object)));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when there is no object to release.
        if (m_object)
            m_object->Release();
    }
    IUnknown* m_object = nullptr;
};

// The id starts as DISPID_UNKNOWN, so a call that writes nothing cannot pass for a match. Callers
// that want the result code as well pass hr.
DISPID IdOf(IDispatch* dispatch, const wchar_t* name, HRESULT* hr = nullptr)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT result = dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (hr)
        *hr = result;
    return id;
}

// Automation requires the new value of a property put to be a named argument with the id
// DISPID_PROPERTYPUT, hence one argument and one name in the parameters.
HRESULT PutString(IDispatch* dispatch, DISPID id, const wchar_t* value)
{
    _variant_t arg(value);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&arg, &named, 1, 1};
    return dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                            nullptr);
}

// Both flags are passed so that the same helper can read a property such as ComPort and call a
// method such as GetName. On failure the returned variant may be empty, so look at hr first.
_variant_t Get(IDispatch* dispatch, DISPID id, HRESULT* hr)
{
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    _variant_t result;
    *hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none,
                           &result, nullptr, nullptr);
    return result;
}

} // namespace

TEST_P(StationObjects, InterfaceTable)
{
    ISupportErrorInfo* identity = Query<ISupportErrorInfo>(m_object, IID_ISupportErrorInfo);
    ASSERT_NE(nullptr, identity);
    // COM identity: asking for IUnknown must lead to one fixed pointer, and here that is the
    // ISupportErrorInfo part.
    EXPECT_EQ(static_cast<IUnknown*>(identity), m_object);
    for (const IID* iid : GetParam().interfaces) {
        IUnknown* part = Query<IUnknown>(m_object, *iid);
        EXPECT_NE(nullptr, part);
        if (part)
            part->Release();
    }
    IUnknown* own = Query<IUnknown>(m_object, *GetParam().own);
    IUnknown* dispatch = Query<IUnknown>(m_object, IID_IDispatch);
    // Several parts derive from IDispatch, so the object has to choose one; it must be the part of
    // the class's own interface.
    EXPECT_EQ(own, dispatch);
    own->Release();
    dispatch->Release();
    EXPECT_EQ(nullptr, Query<IUnknown>(m_object, *GetParam().absent));
    identity->Release();
}

TEST_P(StationObjects, ErrorInfoTable)
{
    ISupportErrorInfo* support = Query<ISupportErrorInfo>(m_object, IID_ISupportErrorInfo);
    ASSERT_NE(nullptr, support);
    EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(GUID_NULL));
    for (const IID* iid : GetParam().interfaces)
        EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(*iid));
    // S_FALSE is a success code, so SUCCEEDED would not tell these from the supported interfaces;
    // the comparison has to be exact.
    for (const IID* iid : {&IID_IDispatch, &IID_IUnknown, &IID_ISupportErrorInfo})
        EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(*iid));
    support->Release();
}

// Every interface part shares one merged dispatcher: ids come back tagged with the place of
// the first interface in tag order that knows the name.
TEST_P(StationObjects, MergedDispatchTable)
{
    // Compares addresses, not GUID values. This works because the parameter table stores the
    // address of this same constant.
    const bool station = GetParam().clsid == &CLSID_ScaleStation;
    struct Name {
        const wchar_t* name;
        DISPID id;
    };
    // The tag fills the bits from 20 up and the interface's own DISPID the bits below. ComPort is
    // 30 in IScaleStation, whose tag is 5, so its id is 0x500000 | 30 = 0x50001E. Tags do not
    // follow the order of the interfaces table: GetName gets tag 1 on the collection too, although
    // _IComponent is listed first there.
    std::vector<Name> names = {
        {L"GetName", 0x100000 | 7},    // _IPersistentObject and _IComponent: the earlier wins
        {L"GetIntOID", 0x100000 | 9},  // _IPersistentObject before _IPersistentState
        {L"ReadFields", 0x200000 | 1}, {L"GetKind", 0x300000 | 6},
    };
    if (station) {
        names.push_back({L"GetCommandType", 0x400000 | 1});
        names.push_back({L"ComPort", 0x500000 | 30});
        names.push_back({L"TheScale", 0x500000 | 5});
    } else {
        names.push_back({L"GetModuleID", 0x400000 | 8});
    }
    // The same names are asked through every listed part, and the ids must not depend on which one
    // was asked.
    for (const IID* iid : GetParam().interfaces) {
        IDispatch* dispatch = Query<IDispatch>(m_object, *iid);
        ASSERT_NE(nullptr, dispatch);
        for (const Name& n : names) {
            HRESULT hr;
            EXPECT_EQ(n.id, IdOf(dispatch, n.name, &hr)) << std::string(n.name, n.name + wcslen(n.name));
            EXPECT_EQ(S_OK, hr);
        }
        HRESULT hr;
        IdOf(dispatch, L"NoSuchMember", &hr);
        EXPECT_EQ(DISP_E_UNKNOWNNAME, hr);
        dispatch->Release();
    }
}

TEST_P(StationObjects, UntaggedIdsReachTheOwnInterface)
{
    IDispatch* dispatch = Query<IDispatch>(m_object, IID_IDispatch);
    ASSERT_NE(nullptr, dispatch);
    HRESULT hr;
    if (GetParam().clsid == &CLSID_ScaleStation) {
        // Writes with the plain id and reads with the tagged one, then the other way round. Had
        // the two forms reached different members, one of the reads would show the wrong port.
        EXPECT_EQ(S_OK, PutString(dispatch, 30, L"COM7"));
        EXPECT_EQ(_bstr_t(L"COM7"), _bstr_t(Get(dispatch, 0x500000 | 30, &hr)));
        EXPECT_EQ(S_OK, hr);
        EXPECT_EQ(S_OK, PutString(dispatch, 0x500000 | 30, L"COM8"));
        EXPECT_EQ(_bstr_t(L"COM8"), _bstr_t(Get(dispatch, 30, &hr)));
        // A tagged id reaches the method of its own interface.
        _IPersistentObjectPtr::QueryFrom(m_object)->SetName(_bstr_t(L"Tagged"));
        EXPECT_EQ(_bstr_t(L"Tagged"), _bstr_t(Get(dispatch, 0x100000 | 7, &hr)));
    } else {
        // GetName has 7 inside its own interface, but an untagged 7 is looked up in the
        // collection's own interface alone and is not found there.
        Get(dispatch, 7, &hr);
        EXPECT_EQ(DISP_E_MEMBERNOTFOUND, hr);
    }
    dispatch->Release();
}

TEST_P(StationObjects, ShellsRefuseMissingResultsAndClearResults)
{
    // Plain interface pointers are used because the test needs the HRESULT itself and has to pass
    // null for the result.
    _IPersistentObject* object = Query<_IPersistentObject>(m_object, IID__IPersistentObject);
    _IComponent* component = Query<_IComponent>(m_object, IID__IComponent);
    _IPersistentState* state = Query<_IPersistentState>(m_object, IID__IPersistentState);
    ASSERT_TRUE(object && component && state);
    EXPECT_EQ(E_POINTER, object->GetName(nullptr));
    EXPECT_EQ(E_POINTER, component->GetKind(nullptr));
    EXPECT_EQ(E_POINTER, state->GetObjectID(nullptr));
    // An invalid pointer value as start shows that the method really writes null; starting from
    // null would prove nothing.
    BSTR name = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(S_OK, object->GetName(&name));
    EXPECT_EQ(nullptr, name);  // an empty name comes back as NULL
    VARIANT garbage;
    // The caller need not initialize a result VARIANT. A method that cleared the old content first
    // would try to free these garbage bytes.
    memset(&garbage, 0xCC, sizeof(garbage));
    EXPECT_EQ(S_OK, state->GetClassID(&garbage));
    EXPECT_EQ(VT_BSTR, garbage.vt);
    EXPECT_TRUE(IsEqualCLSID(*GetParam().clsid, GuidVariant(garbage).GetGuid()));
    VariantClear(&garbage);
    // The object is its own _IPersistentObject through _IComponent's name too.
    EXPECT_EQ(S_OK, component->SetName(_bstr_t(L"Scale A")));
    EXPECT_EQ(S_OK, object->GetName(&name));
    EXPECT_EQ(_bstr_t(L"Scale A"), _bstr_t(name));
    SysFreeString(name);
    // Starts at a value that neither class answers, so a method that left it alone would fail: a
    // station must give 0 and a collection 2.
    long kind = -5;
    EXPECT_EQ(S_OK, component->GetKind(&kind));
    EXPECT_EQ(GetParam().clsid == &CLSID_ScaleStation ? 0 : 2, kind);
    object->Release();
    component->Release();
    state->Release();
}

// The generator makes the class name part of the test name, so these names must be distinct and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Pondera, StationObjects, ::testing::Values(kStation, kCollection),
                         [](const ::testing::TestParamInfo<ObjectClass>& info) { return info.param.name; });

// What a station answers as a leaf of the menu tree and how its setters mark it.
TEST(ScaleStationObject, LeafAndChangeFlags)
{
    _IComponentPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    _IComponent* raw = station.GetInterfacePtr();
    // A leaf succeeds with a null collection, not an empty one, so code that walks the menu tree
    // has to test for null before counting.
    _IObjectCollection* children = reinterpret_cast<_IObjectCollection*>(1);
    EXPECT_EQ(S_OK, raw->GetChildren(&children));
    EXPECT_EQ(nullptr, children);
    _IComponentPtr other(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    EXPECT_EQ(0, station->Add(other));
    EXPECT_EQ(0, station->Remove(other));

    _IPersistentStatePtr state = _IPersistentStatePtr::QueryFrom(raw);
    _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(raw);
    IScaleStationPtr scale = IScaleStationPtr::QueryFrom(raw);
    EXPECT_EQ(1, state->IsUnchanged());
    // Assigning the row id is not a change to be saved: IsUnchanged stays 1 here and turns 0 with
    // the resource id below.
    state->SetIntOID(17);
    EXPECT_EQ(1, state->IsUnchanged());
    EXPECT_EQ(17, _IPersistentObjectPtr::QueryFrom(raw)->GetIntOID());
    EXPECT_EQ(0u, scale->get_ComPort().length());
    command->SetResourceID(3);  // kept in memory only, still a change
    EXPECT_EQ(0, state->IsUnchanged());
    EXPECT_EQ(3, command->GetResourceID());

    const GUID id = {0x86A31758, 0x9E23, 0x4E00, {0xBE, 0xAD, 0x79, 0x7A, 0xFB, 0x50, 0xD9, 0x6C}};
    command->SetCommandID(id);
    EXPECT_TRUE(IsEqualGUID(id, command->GetCommandID()));
}

TEST(ScaleStationColObject, PopUpMenuFields)
{
    _IPopUpMenuPtr menu(CLSID_ScaleStationCol, nullptr, CLSCTX_ALL);
    // The module id is passed as a GUID, while the menu type is a VARIANT whose text must come
    // back exactly as given, without braces or dashes being added.
    menu->SetModuleID(CLSID_ScaleStationCol);
    EXPECT_TRUE(IsEqualGUID(CLSID_ScaleStationCol, menu->GetModuleID()));
    menu->SetMenuType(_variant_t(L"0BFFCAC791E44773BC2F30F58839FE77"));
    EXPECT_EQ(_bstr_t(L"0BFFCAC791E44773BC2F30F58839FE77"), _bstr_t(menu->GetMenuType()));
    // The collection's row is rewritten at every save.
    EXPECT_EQ(0, _IPersistentStatePtr::QueryFrom(menu.GetInterfacePtr())->IsUnchanged());
}

// The scale is created through the facade and opened on the station's port and bit rate once.
TEST(ScaleStationScale, OpenedOnceWithTheStationsSettings)
{
    Journal journal;
    IScaleStationPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    station->put_ComPort(_bstr_t(L"COM3"));
    station->put_BitPerSecont(9600);
    _IScalePtr first = station->get_TheScale();
    ASSERT_TRUE(first);
    // Changing the port after the first call must not open a second scale. The journal therefore
    // holds one line, and it names COM3 and not COM4.
    station->put_ComPort(_bstr_t(L"COM4"));
    _IScalePtr second = station->get_TheScale();
    EXPECT_EQ(first.GetUnknown(), second.GetUnknown());
    const auto opened = journal.Lines("  Scale::OpenPort ");
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ("  Scale::OpenPort COM3 1 9600 1 3 1.000000 1", opened[0]);
}

// A scale whose port did not open is not handed out later: every call tries again and says why.
TEST(ScaleStationScale, FailedOpeningIsReportedEveryTime)
{
    Journal journal;
    IScaleStationPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    station->put_ComPort(_bstr_t(L"COM9"));
    IScaleStation* raw = station.GetInterfacePtr();
    {
        // The open fails just while this object lives; the block ends it before the last attempt,
        // which must succeed.
        ScaleFailure failure(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
        for (int call = 0; call < 2; ++call) {
            _IScale* scale = reinterpret_cast<_IScale*>(1);
            EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), raw->get_TheScale(&scale));
            EXPECT_EQ(nullptr, scale);
            IErrorInfo* info = nullptr;
            // GetErrorInfo also clears the thread's error object. Finding one in the second round
            // therefore proves that the second call set it anew.
            ASSERT_EQ(S_OK, GetErrorInfo(0, &info));
            GUID guid;
            info->GetGUID(&guid);
            // Either the facade or the station may be named as the source of the error.
            EXPECT_TRUE(IsEqualGUID(IID__IScaleSetup, guid) || IsEqualGUID(IID_IScaleStation, guid));
            info->Release();
        }
    }
    _IScalePtr scale = station->get_TheScale();
    EXPECT_TRUE(scale);
    // Two refused attempts and the one that succeeded make three lines; a remembered failure or
    // scale would give fewer.
    EXPECT_EQ(3u, journal.Lines("  Scale::OpenPort COM9").size());
}

// Every station locks the module for its life; with none left the module may unload.
TEST(ScaleStationObject, LocksTheModuleWhileAlive)
{
    auto canUnloadNow = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(Export("DllCanUnloadNow")));
    ASSERT_NE(nullptr, canUnloadNow);
    {
        _IComponentPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
        EXPECT_EQ(S_FALSE, canUnloadNow());
    }
    // The lock count belongs to the whole module, so a reference leaked by an earlier test in the
    // same process would also show up here.
    EXPECT_EQ(S_OK, canUnloadNow());
}

// An aggregated object's last release saves what is pending and takes it out of its factory's
// cache, as a stand-alone one's does: a later load of its IntOID gets a new object from the row.
TEST(StationAggregation, TheLastReleaseSavesAndLeavesTheCache)
{
    // Called for its effect alone: the objects below are saved and loaded again, which needs the
    // shop's tables.
    ShopFolder();
    struct Case {
        const char* name;
        const CLSID* clsid;
        const CLSID* factory;
    } cases[] = {
        {"ScaleStation", &CLSID_ScaleStation, &CLSID_ScaleStationFactory},
        {"ScaleStationCol", &CLSID_ScaleStationCol, &CLSID_ScaleStationColFactory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::OuterDouble outer;
        // COM allows aggregation only when IID_IUnknown is requested. The pointer stored in
        // outer.inner is the inner object's own unknown, the one that controls its life.
        ASSERT_EQ(S_OK, CoCreateInstance(*c.clsid, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                         reinterpret_cast<void**>(&outer.inner)));
        _IObjectContainerPtr factory(*c.factory, nullptr, CLSCTX_ALL);
        // A baseline and not an assumed zero, since objects from elsewhere in the process may
        // already be in the cache.
        const long cachedBefore = factory->GetCount();
        long id = 0;
        {
            // References obtained through the outer object are counted on the outer object. The
            // block ends them before the inner unknown is released, so no pointer into the inner
            // object outlives it.
            _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(&outer);
            ASSERT_TRUE(object);
            object->SetName(_bstr_t("Aggregated"));
            EXPECT_EQ(0, object->Save());
            id = object->GetIntOID();
            ASSERT_NE(0, id);
            EXPECT_EQ(cachedBefore + 1, factory->GetCount());
            // A change that only the last release writes.
            _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr())->AddPersistentRef();
        }
        // This is the last release the test is about: it must write the pending reference and
        // bring the count back to cachedBefore.
        outer.inner->Release();
        outer.inner = nullptr;
        ASSERT_EQ(cachedBefore, factory->GetCount()) << "the released object left the cache";

        // With the old object gone from the cache, the name and the reference checked below can
        // only come from the saved row.
        _IPersistentObjectPtr reloaded = factory->GetItem(id);
        ASSERT_TRUE(reloaded);
        EXPECT_EQ(_bstr_t("Aggregated"), reloaded->GetName());
        EXPECT_EQ(0, _IPersistentStatePtr::QueryFrom(reloaded.GetInterfacePtr())->IsUnreferenced())
            << "the pending reference was saved";
        // Shows that the inner object gave back what it took from its outer object; the remaining
        // reference is the double's own.
        EXPECT_EQ(1u, outer.RefCount());
    }
}

// A class that cannot be made is reported as its own failure, not as the E_POINTER of an
// empty holder used next: the scales facade of a station, the store of a never-saved object.
TEST(ScaleStationObject, ClassesThatCannotBeMadeAreReportedAsThemselves)
{
    IScaleStationPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    station->put_ComPort(_bstr_t(L"COM5"));
    {
        // Making the facade fails while this object lives, and that code must come back unchanged,
        // with the result pointer set to null.
        FailingClass facade(CLSID_Scale, E_ACCESSDENIED);
        _IScale* scale = reinterpret_cast<_IScale*>(1);
        EXPECT_EQ(E_ACCESSDENIED, station.GetInterfacePtr()->get_TheScale(&scale));
        EXPECT_EQ(nullptr, scale);
    }
    {
        FailingClass store(CLSID_ScaleStationFactory, CO_E_SERVER_EXEC_FAILURE);
        _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(station.GetInterfacePtr());
        long result = -1;
        // Called on the plain pointer so that the failure arrives as an HRESULT that can be
        // compared.
        EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE, object.GetInterfacePtr()->Save(&result));
    }
}
