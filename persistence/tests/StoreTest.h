// The fixture of the tests that store things: a fresh database, the test classes registered,
// the provider's test switches reset, and a store (factory and manager) of the things class
// on the table Things of that database. Every test runs on both kinds of database (the
// parameter): a SQLite file and a database on the private server.
#pragma once
#include "AdoTestSwitches.h"
#include "AfxMessageBoxRecorder.h"
#include "TestDatabase.h"
#include "TestThing.h"
#include <gtest/gtest.h>
#include <string>

class StoreTest : public ::testing::TestWithParam<Provider> {
protected:
    StoreTest();
    ~StoreTest() override;
    // Skips, saying why, where the kind of database cannot be had (no server runs).
    void SetUp() override;

    // A new store of the things class on a table of this test's database; it becomes the
    // store that new things find through their factory CLSID.
    CoThingFactory* MakeStore(const char* table, bool extraColumns = true);
    AdoPersistentObj& Manager() { return *m_factory->m_manager; }

    // A thing created by its CLSID, not stored yet.
    _IPersistentObjectPtr NewThing(const char* name, long code = 0);
    // A thing saved through its store.
    _IPersistentObjectPtr SavedThing(const char* name, long code = 0);
    static PersistentThing& Impl(const _IPersistentObjectPtr& thing);
    static std::string Name(const _IPersistentObjectPtr& thing);

    TestDatabase m_db;
    AdoTestSwitches m_ado;
    CoThingFactory* m_factory;

private:
    _IObjectContainerPtr m_keep;
};

// Sets the host's id service for the span of a test.
class IdServiceSetting {
public:
    IdServiceSetting(bool enabled, bool accepts);
    ~IdServiceSetting();
};

// What the host components' call journal records during the life of this object.
class HostJournal {
public:
    HostJournal();
    // How often the journal names a call ("IdService::NewID").
    int Count(const char* call) const;
    std::string Text() const;

private:
    size_t m_start;
};

std::string ReadFileBytes(const std::wstring& file);

// A GUID as the framework's tables keep it (GuidVariant::ToKeyString), as 8-bit text.
std::string KeyText(const GUID& guid);

// Ids of the objects of a collection, in its order.
std::string IdsOf(_IObjectCollectionPtr collection);
