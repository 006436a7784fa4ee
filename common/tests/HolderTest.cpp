// The interface-pointer holder and its generated wrappers, counted per level on CountingObject:
// _ICountDerived on top, its base _ICountBase shared below, _ICountOther queried.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "CountingObject.h"
#include "CountingTest_ptr.h"

// Every wrapper method generated from the IDL's odd declarations compiles.
template class _CountSyntaxPTR<void>;

namespace {

// The tests set a holder from a CountingRef and compare the object's counts during and after the
// holder's life. A Shared level points to a base of the interface above it, while a Queried level
// gets its interface from the object and so shows in otherRefs as well. The typed tests run over
// these four shapes, with Expect giving the count for each. The later tests take single features:
// filling levels, creation by CLSID, and the wrappers' arguments, results and raised errors.
typedef _ICountDerivedPtr OneLevel;
typedef _Intrf_Ptr<_CountDerivedPTR<Shared<_ICountBasePtr>>, _ICountDerived> SharedTwo;
typedef _Intrf_Ptr<_CountDerivedPTR<Queried<_ICountOtherPtr>>, _ICountDerived> QueriedTwo;
typedef _Intrf_Ptr<_CountDerivedPTR<Shared<_CountBasePTR<Queried<_CountOtherPTR<void>>>>>, _ICountDerived>
    Three;

// A holder is its level pointers, and the holder of its lower levels is its first part.
static_assert(sizeof(OneLevel) == sizeof(void*), "");
static_assert(sizeof(SharedTwo) == 2 * sizeof(void*), "");
static_assert(sizeof(Three) == 3 * sizeof(void*), "");
// A virtual function would add a hidden pointer to the object and break the size checks above.
static_assert(!std::is_polymorphic<Three>::value, "");
static_assert(std::is_base_of<_ICountBasePtr, SharedTwo>::value, "");
static_assert(std::is_base_of<_ICountOtherPtr, QueriedTwo>::value, "");
// The lowest level is a complete _ICountOther holder in its own right, although the typedef of
// Three names only nested level templates.
static_assert(std::is_base_of<_Intrf_Ptr<_CountOtherPTR<void>, _ICountOther>, Three>::value, "");

const CLSID CLSID_Counting = {0x5e0c7a10, 0x3f1b, 0x4c55, {0x9a, 0x0e, 0x2b, 0x7d, 0x1c, 0x9e, 0x4b, 0x01}};
const CLSID CLSID_CountingNoOther = {0x5e0c7a10, 0x3f1b, 0x4c55, {0x9a, 0x0e, 0x2b, 0x7d, 0x1c, 0x9e, 0x4b, 0x02}};
// No test may register a class object for this one: CreationByClsid relies on its creation
// failing.
const CLSID CLSID_Unregistered = {0x5e0c7a10, 0x3f1b, 0x4c55, {0x9a, 0x0e, 0x2b, 0x7d, 0x1c, 0x9e, 0x4b, 0xff}};

// References a holder holds: all, and those through the queried _ICountOther part.
struct Held {
    // refs already includes other: 3/1 means three references, one of which was taken through
    // _ICountOther.
    LONG refs, other;
    bool operator==(const Held& o) const { return refs == o.refs && other == o.other; }
};
std::ostream& operator<<(std::ostream& os, const Held& h) { return os << h.refs << "/" << h.other; }
// An object that only its CountingRef holds reads 0/0. otherRefs needs no correction, because
// CountingRef takes its reference on the object itself.
Held HeldOn(const CountingRef& o) { return {o->refs - 1, o->otherRefs}; } // less the test's own

// What each holder kind holds when set.
template <class H> struct Expect;
template <> struct Expect<OneLevel> { static constexpr Held held{1, 0}; };
template <> struct Expect<SharedTwo> { static constexpr Held held{2, 0}; };
template <> struct Expect<QueriedTwo> { static constexpr Held held{2, 1}; };
// One reference for the top, one for the shared base and one for the queried _ICountOther; the
// last counts in both numbers, hence 3/1.
template <> struct Expect<Three> { static constexpr Held held{3, 1}; };

// Turns a raised _com_error into its HRESULT and gives S_OK when nothing is raised; other
// exceptions pass through. withInfo is written only after a raise, so callers preset it to the
// opposite of what they expect.
template <class Fn>
HRESULT RaisedBy(Fn fn, bool* withInfo = nullptr)
{
    try {
        fn();
    } catch (const _com_error& e) {
        // ErrorInfo hands out a reference of its own, which has to be released here.
        IErrorInfo* info = e.ErrorInfo();
        if (withInfo)
            *withInfo = info != nullptr;
        if (info)
            info->Release();
        return e.Error();
    }
    return S_OK;
}

template <class H>
class HolderKinds : public ::testing::Test {};
typedef ::testing::Types<OneLevel, SharedTwo, QueriedTwo, Three> Kinds;
TYPED_TEST_SUITE(HolderKinds, Kinds);

TYPED_TEST(HolderKinds, AttachTakesOneReferencePerLevelAndReleasesThemAll)
{
    const Held none{0, 0};
    for (bool addRef : {true, false}) {
        CountingRef o;
        {
            // With addRef false the holder adopts a reference instead of adding one. Without this
            // call its release would consume the CountingRef's own reference and destroy the
            // object too early.
            if (!addRef)
                o->Derived()->AddRef(); // the caller's reference, handed over
            TypeParam h(o->Derived(), addRef);
            EXPECT_EQ(Expect<TypeParam>::held, HeldOn(o)) << "addRef " << addRef;
            EXPECT_EQ(o->Derived(), h.GetInterfacePtr());
        }
        EXPECT_EQ(none, HeldOn(o)) << "addRef " << addRef;
    }
    // Null is accepted even with addRef true, and gives an empty holder.
    TypeParam empty(static_cast<_ICountDerived*>(nullptr), true);
    EXPECT_TRUE(empty == 0);
}

TYPED_TEST(HolderKinds, CopyAddsOneReferencePerSetLevel)
{
    CountingRef o;
    TypeParam h(o->Derived());
    {
        TypeParam copy(h);
        // For Three this is 6/2, twice 3/1: the copy references each level through that level's
        // own pointer.
        EXPECT_EQ((Held{2 * Expect<TypeParam>::held.refs, 2 * Expect<TypeParam>::held.other}), HeldOn(o));
    }
    EXPECT_EQ(Expect<TypeParam>::held, HeldOn(o));
    TypeParam empty;
    TypeParam copyOfEmpty(empty);
    EXPECT_TRUE(copyOfEmpty == 0);
}

// For Three, a goes from 3/1 to 6/2 when a second holder is set on it and stays there when one is
// assigned to the other. It reaches 0/0 once same is cleared and ha moves to b, which then reads
// 6/2 and falls back to 3/1 when ha is emptied.
TYPED_TEST(HolderKinds, AssignmentReferencesOnlyWhenTheTopChanges)
{
    const Held none{0, 0}, one = Expect<TypeParam>::held;
    CountingRef a, b;
    TypeParam ha(a->Derived()), hb(b->Derived()), empty;

    TypeParam& self = ha;
    ha = self;
    EXPECT_EQ(one, HeldOn(a)) << "self";
    TypeParam same(a->Derived());
    ha = same;
    EXPECT_EQ((Held{2 * one.refs, 2 * one.other}), HeldOn(a)) << "same pointer: no change";
    // Let go first, since otherwise this holder would still keep a alive and the count of none
    // below could not be reached.
    same = 0;
    ha = hb;
    EXPECT_EQ(none, HeldOn(a)) << "another object: old levels released";
    EXPECT_EQ((Held{2 * one.refs, 2 * one.other}), HeldOn(b)) << "another object: new levels held";
    ha = empty;
    EXPECT_EQ(one, HeldOn(b)) << "empty: every level released";
    EXPECT_TRUE(!ha);
    empty = empty;
    EXPECT_TRUE(empty == 0);
}

TYPED_TEST(HolderKinds, ReleaseAndAssigningZeroEmptyEveryLevel)
{
    const Held none{0, 0};
    CountingRef o;
    TypeParam h(o->Derived());
    h.Release();
    EXPECT_EQ(none, HeldOn(o));
    // Releasing an empty holder again does nothing, so the counts cannot go below the test's own
    // reference.
    h.Release();
    EXPECT_TRUE(h == 0);
    // The temporary drops its references at the end of the statement, so the zero assigned next
    // has only the levels of h to release.
    h = TypeParam(o->Derived());
    h = 0;
    EXPECT_EQ(none, HeldOn(o));
}

TYPED_TEST(HolderKinds, QueryFromFillsEveryLevelOrGivesAnEmptyHolder)
{
    CountingRef o;
    {
        // The source is the _ICountOther part, so even the top interface has to be queried. The
        // source pointer is borrowed, and no reference for it may remain in the counts.
        TypeParam h = TypeParam::QueryFrom(o->Other());
        EXPECT_EQ(Expect<TypeParam>::held, HeldOn(o));
    }
    EXPECT_TRUE(TypeParam::QueryFrom(nullptr) == 0);
    ICreateErrorInfo* unrelated = nullptr; // an object without the interface
    ASSERT_EQ(S_OK, CreateErrorInfo(&unrelated));
    // A refused interface gives an empty holder here, not an exception.
    EXPECT_TRUE(TypeParam::QueryFrom(unrelated) == 0);
    unrelated->Release();
}

TYPED_TEST(HolderKinds, GetUnknownLeavesTheCountsAlone)
{
    CountingRef o;
    TypeParam h(o->Derived());
    // The pointer is returned without a reference for the caller, who must not release it.
    EXPECT_EQ(o->Identity(), h.GetUnknown());
    EXPECT_EQ(o->Identity(), static_cast<IUnknown*>(h));
    EXPECT_EQ(Expect<TypeParam>::held, HeldOn(o));
    EXPECT_EQ(nullptr, TypeParam().GetUnknown());
}

TEST(Holder, LowerHolderIsTheSameObject)
{
    CountingRef o;
    Three h(o->Derived());
    // Lower levels are base classes, so these references bind to parts of h itself and take no COM
    // reference.
    _Intrf_Ptr<_CountBasePTR<Queried<_CountOtherPTR<void>>>, _ICountBase>& middle = h;
    _ICountOtherPtr& bottom = h;
    EXPECT_EQ(static_cast<void*>(&h), static_cast<void*>(&middle));
    EXPECT_EQ(static_cast<void*>(&h), static_cast<void*>(&bottom));
    EXPECT_EQ(static_cast<_ICountBase*>(o->Derived()), middle.GetInterfacePtr());
    EXPECT_EQ(o->Other(), bottom.GetInterfacePtr());
}

TEST(Holder, FillsNeverOverwriteASetLevel)
{
    CountingRef a, b;
    QueriedTwo queried(a->Derived());
    queried.QueryFill(b->Identity());
    static_cast<_ICountOtherPtr&>(queried).QueryFill(b->Identity());
    SharedTwo shared(a->Derived());
    static_cast<_ICountBasePtr&>(shared).ShareFill(b->Derived());

    // The two holders account for 2/1 and 2/0, together 4/1. An overwritten level would move a
    // reference to b or lose the one held on a.
    EXPECT_EQ((Held{4, 1}), HeldOn(a));
    EXPECT_EQ((Held{0, 0}), HeldOn(b));
    EXPECT_EQ(a->Other(), static_cast<_ICountOtherPtr&>(queried).GetInterfacePtr());
    EXPECT_EQ(a->Derived(), static_cast<_ICountBasePtr&>(shared).GetInterfacePtr());
}

TEST(Holder, QueriedLevelStaysEmptyWhenTheObjectLacksIt)
{
    CountingRef o(false);
    QueriedTwo h(o->Derived());
    // The refused query leaves no reference behind, so only the top's remains.
    EXPECT_EQ((Held{1, 0}), HeldOn(o));
    EXPECT_TRUE(static_cast<_ICountOtherPtr&>(h) == 0);
    // The wrapper raises E_POINTER instead of calling through the null pointer of its level, and
    // the top level is unaffected.
    EXPECT_EQ(E_POINTER, RaisedBy([&] { h->Ping(); })) << "a method of the empty level";
    h->SetText(L"top still works");
}

TEST(Holder, ConvertsToTheHoldersOfItsLevelsAndBases)
{
    CountingRef o;
    QueriedTwo h(o->Derived());
    // Passing h copies only its _ICountOther level; the parameter holds its own reference during
    // the call and drops it afterwards.
    auto pings = [](_ICountOtherPtr other) { return other->Ping(); };
    EXPECT_EQ(1, pings(h)) << "by value: the lower holder's copy";
    _ICountBasePtr base = OneLevel(o->Derived()); // a holder of a derived interface
    // h accounts for 2/1 and base for 1/0; the temporary OneLevel has already released its
    // reference.
    EXPECT_EQ((Held{3, 1}), HeldOn(o));
    OneLevel raw;
    raw = o->Derived(); // a raw pointer is the caller's: the holder adds its own reference
    EXPECT_EQ((Held{4, 1}), HeldOn(o));
    EXPECT_EQ(static_cast<_ICountBase*>(o->Derived()), base.GetInterfacePtr());
}

TEST(Holder, GetUnknownOfATearOffKeepsItsCount)
{
    CountingRef o;
    _ICountOtherPtr other(o->Other());
    // The identity is the main object's IUnknown, not the part's pointer. A reference taken on the
    // identity but dropped through the part would leave 1/0 below.
    EXPECT_EQ(o->Identity(), other.GetUnknown());
    EXPECT_EQ((Held{1, 1}), HeldOn(o)) << "the tear-off's own count is untouched";
}

TEST(Holder, LiteralsOtherThanZeroRaiseEPointer)
{
    CountingRef o;
    OneLevel set(o->Derived()), empty;
    struct Case {
        const char* what;
        std::function<void()> fn;
    } cases[] = {
        {"construct from 1", [] { OneLevel h(1); }},
        {"assign 2", [&] { empty = 2; }},
        {"set == 3", [&] { (void)(set == 3); }},
        {"set != 4", [&] { (void)(set != 4); }},
        {"empty == 5", [&] { (void)(empty == 5); }},
        {"-> on empty", [&] { empty->GetText(); }},
    };
    for (const Case& c : cases) {
        bool withInfo = true;
        EXPECT_EQ(E_POINTER, RaisedBy(c.fn, &withInfo)) << c.what;
        EXPECT_FALSE(withInfo) << c.what;
    }
    // The raising comparisons and the failed assignment have left both holders and the count as
    // they were.
    EXPECT_TRUE(set != 0);
    EXPECT_TRUE(empty == 0);
    EXPECT_EQ((Held{1, 0}), HeldOn(o));
}

TEST(Holder, CreationByClsid)
{
    CountingClass counting(CLSID_Counting, true), noOther(CLSID_CountingNoOther, false);

    bool withInfo = true;
    // A class that is not registered makes the constructor raise, whereas a class that merely
    // lacks the interface leaves the holder empty, as checked in the loop.
    EXPECT_EQ(REGDB_E_CLASSNOTREG, RaisedBy([] { OneLevel h(CLSID_Unregistered, nullptr, CLSCTX_ALL); }, &withInfo));
    EXPECT_FALSE(withInfo);

    const LONG live = CountingObject::live;
    for (DWORD context : {DWORD(CLSCTX_ALL), DWORD(CLSCTX_INPROC_SERVER)}) {
        _ICountOtherPtr lacking(CLSID_CountingNoOther, nullptr, context);
        EXPECT_TRUE(lacking == 0) << "E_NOINTERFACE leaves the holder empty, context " << context;
        EXPECT_EQ(E_NOINTERFACE, lacking.CreateInstance(CLSID_CountingNoOther, nullptr, context));

        Three made(CLSID_Counting, nullptr, context);
        ASSERT_TRUE(made != 0);
        // No CountingRef exists here, so refs is compared without subtracting one. last can be
        // read because made keeps the object alive.
        EXPECT_EQ(3, counting.last->refs) << "one reference per level, context " << context;
        EXPECT_EQ(1, made->Ping());
    }
    EXPECT_EQ(live, CountingObject::live) << "everything created was released";
}

TEST(Wrappers, FailureRaisesWithErrorInfoOnlyWhenTheObjectSupportsIt)
{
    // Fail is declared by _ICountBase: its IID is the one the object is asked about.
    struct Case {
        IID supported;
        bool withInfo;
    } cases[] = {
        {__uuidof(_ICountBase), true},
        {GUID_NULL, false},
        {__uuidof(_ICountDerived), false},
    };
    for (const Case& c : cases) {
        CountingRef o;
        o->errorInfoIid = c.supported;
        SharedTwo h(o->Derived());
        try {
            // The object sets error info in every case. The wrapper attaches it only if
            // InterfaceSupportsErrorInfo agrees for _ICountBase, so support for _ICountDerived
            // alone is not enough.
            h->Fail(E_ACCESSDENIED, L"no access");
            ADD_FAILURE() << "nothing raised";
        } catch (const _com_error& e) {
            EXPECT_EQ(E_ACCESSDENIED, e.Error());
            IErrorInfo* info = e.ErrorInfo();
            EXPECT_EQ(c.withInfo, info != nullptr);
            if (info) {
                EXPECT_STREQ(L"no access", static_cast<const wchar_t*>(e.Description()));
                info->Release();
            }
        }
        EXPECT_EQ((Held{2, 0}), HeldOn(o)) << "the holder is left as it was";
        // Info that the wrapper did not collect stays with the thread; clearing it keeps it out of
        // the next case.
        SetErrorInfo(0, nullptr);
    }
}

TEST(Wrappers, ByValueHolderArgumentsAreReleasedAlsoWhenRaising)
{
    CountingRef o, argument;
    OneLevel h(o->Derived());
    _ICountOtherPtr other(argument->Other());
    EXPECT_EQ(E_FAIL, RaisedBy([&] { h->FailWith(other, E_FAIL); }));
    // One reference belongs to other and one to the argument copy. The number is stored on o,
    // which ran the method, but describes the argument's object.
    EXPECT_EQ(2, o->seenArgumentRefs) << "the wrapper's copy held its own reference";
    EXPECT_EQ((Held{1, 1}), HeldOn(argument));
    EXPECT_EQ(E_FAIL, RaisedBy([&] { h->FailWith(argument->Other(), E_FAIL); }));
    EXPECT_EQ((Held{1, 1}), HeldOn(argument)) << "a raw pointer argument too";
    SetErrorInfo(0, nullptr);
}

TEST(Wrappers, ArgumentsAndResults)
{
    CountingRef o;
    Three h(o->Derived());
    const wchar_t greek[] = L"\x0395\x03bd\x03b7\x03bc\x03ad\x03c1\x03c9\x03c3\x03b7";

    h->SetText(greek);
    EXPECT_STREQ(greek, static_cast<const wchar_t*>(h->GetText()));
    EXPECT_EQ(S_OK, h->put_Number(42));
    EXPECT_EQ(42, h->get_Number());
    _variant_t echoed = h->Echo(_variant_t(L"echo"));
    EXPECT_EQ(VT_BSTR, echoed.vt);
    EXPECT_STREQ(L"echo", echoed.bstrVal);
    LONG data1 = 0;
    h->GuidData1(CLSID_Counting, &data1);
    EXPECT_EQ(static_cast<LONG>(CLSID_Counting.Data1), data1);
    EXPECT_STREQ(L"7|x|missing", static_cast<const wchar_t*>(h->Defaults()));
    EXPECT_STREQ(L"3|y|given", static_cast<const wchar_t*>(h->Defaults(3, L"y", _variant_t(1L))));
    // The _ICountOther part goes in and the main object's IUnknown comes out.
    EXPECT_EQ(o->Identity(), h->Identity(o->Other()).GetInterfacePtr());
    {
        _ICountOtherPtr other = h->GetOther();
        // h holds 3/1 and the result adds 1/1. A wrapper that added another reference to the
        // returned pointer would show 5/3.
        EXPECT_EQ((Held{4, 2}), HeldOn(o)) << "the result took over the method's reference";
        EXPECT_STREQ(L"other", static_cast<const wchar_t*>(other->GetText()));
    }
    EXPECT_EQ((Held{3, 1}), HeldOn(o));
}

TEST(Wrappers, EveryLevelIsReachedThroughItsOwnPointer)
{
    CountingRef o;
    // Differs from the fixed "other" of the _ICountOther part, so each GetText result tells which
    // level answered.
    o->text = L"top";
    QueriedTwo h(o->Derived());
    EXPECT_EQ(1, h->Ping()) << "a lower level's method";
    EXPECT_STREQ(L"top", static_cast<const wchar_t*>(h->GetText())) << "the top's name hides the lower's";
    EXPECT_STREQ(L"other", static_cast<const wchar_t*>(static_cast<_ICountOtherPtr&>(h)->GetText()));
}

} // namespace
