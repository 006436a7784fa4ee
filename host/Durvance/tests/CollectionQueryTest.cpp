// Object collections and query objects as the persistence framework uses them.
#include "HostTestSupport.h"
#include <Durvance_ptr.h>
#include <Vistrel_ptr.h>
#include <gtest/gtest.h>

using namespace hosttest;

TEST(ObjectCollection, HandsOutItemsFromOneInCallOrderAndNothingOutsideThem)
{
    _ICollectionBuilderPtr builder(CLSID_ObjectCollection, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr collection = _IObjectCollectionPtr::QueryFrom(builder.GetInterfacePtr());
    EXPECT_EQ(collection->GetCount(), 0);
    // An index without an item gives a null pointer and no failure; a failing HRESULT would throw
    // from the wrapper and end the test.
    EXPECT_EQ(collection->Item(1), 0);

    _IPersistentStatePtr a(CLSID_MenuCommand, nullptr, CLSCTX_ALL), b(CLSID_MenuCommand, nullptr, CLSCTX_ALL);
    _IPersistentObjectPtr(_IPersistentObjectPtr::QueryFrom(a.GetInterfacePtr()))->SetName(L"a");
    _IPersistentObjectPtr(_IPersistentObjectPtr::QueryFrom(b.GetInterfacePtr()))->SetName(L"b");
    builder->Add(a);
    builder->Add(b);
    // The same object goes in a second time: the collection must keep duplicates, hence the count
    // of 3.
    builder->Add(a);

    ASSERT_EQ(collection->GetCount(), 3);
    const wchar_t* names[] = {L"a", L"b", L"a"};
    for (long i = 1; i <= 3; ++i)
        EXPECT_EQ(Text(_IPersistentObjectPtr(collection->Item(i))->GetName()), names[i - 1]);
    // The positions just before the first item and just after the last, and a negative one.
    for (long outside : {0L, 4L, -1L})
        EXPECT_EQ(collection->Item(outside), 0) << outside;
    EXPECT_TRUE(FAILED(FailureOf([&] { builder->Add(_IPersistentStatePtr()); }).hr));
}

TEST(QueryObject, CombinesAStatementWithTheFilterOfItsSource)
{
    auto make = [](const wchar_t* text) {
        _IQueryTextPtr q(CLSID_QueryObject, nullptr, CLSCTX_ALL);
        q->SetText(text);
        return q;
    };
    const wchar_t* selectAll = L"SELECT     ScaleStationCol.*  FROM ScaleStationCol";
    const wchar_t* filter = L"WHERE (MenuType = 'DC46CCF050084A6287C9576623035722')";
    const std::wstring combined = std::wstring(selectAll) + L" " + filter;

    _IQueryTextPtr statement = make(selectAll);
    EXPECT_EQ(Text(statement->GetText()), selectAll);
    // The filter query is a temporary whose pointer is gone after this line, so the next GetText
    // passes only if the statement has kept what it needs of it.
    statement->SetSource(_IQueryPtr::QueryFrom(make(filter).GetInterfacePtr()));
    EXPECT_EQ(Text(statement->GetText()), combined);

    // The filter holding the statement as its source gives the same text.
    _IQueryTextPtr onFilter = make(filter);
    // The roles are swapped here, yet the SELECT must still come first: the order follows the kind
    // of text, not which query holds which.
    onFilter->SetSource(_IQueryPtr::QueryFrom(make(selectAll).GetInterfacePtr()));
    EXPECT_EQ(Text(onFilter->GetText()), combined);

    // A query cannot be its own source, directly or around a chain.
    _IQueryTextPtr loop = make(filter);
    // A query given itself as source is refused at once by SetSource.
    EXPECT_EQ(FailureOf([&] { loop->SetSource(_IQueryPtr::QueryFrom(loop.GetInterfacePtr())); }).hr, E_INVALIDARG);
    _IQueryTextPtr other = make(selectAll);
    other->SetSource(_IQueryPtr::QueryFrom(loop.GetInterfacePtr()));
    // This closes a cycle of two, loop to other and back. SetSource accepts it, and the failure is
    // expected from GetText, which has to follow the chain.
    loop->SetSource(_IQueryPtr::QueryFrom(other.GetInterfacePtr()));
    EXPECT_EQ(FailureOf([&] { loop->GetText(); }).hr, E_INVALIDARG);
    loop->SetSource(_IQueryPtr()); // breaks the cycle so both can go
}
