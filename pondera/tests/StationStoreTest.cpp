// Stations created, listed, edited, saved and deleted through the factories and objects, and
// found again by a new process (PonderaTool); what a station's last release saves.
#include "HostDatabase.h"
#include "PonderaTestSupport.h"
#include <AfxMessageBoxRecorder.h>
#include <gtest/gtest.h>

using namespace pondera_test;

namespace {

std::string ListInNewProcess()
{
    ChildResult run = RunProgram(ToolPath(), "list");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    return run.output;
}

_IPersistentObjectPtr Reloaded(long intOID)
{
    _IObjectContainerPtr factory(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
    return factory->GetItem(intOID);
}

} // namespace

TEST(StationStore, CreateListEditDelete)
{
    ShopFolder();
    _IPersistentObjectPtr station = AddStation("Ζυγός Ταμείου", "COM1", 9600);
    const long id = station->GetIntOID();
    EXPECT_NE(0, id);

    // Listed through the factory as the same object, and by a new process from its row.
    auto listed = StationsNamed("Ζυγός Ταμείου");
    ASSERT_EQ(1u, listed.size());
    EXPECT_EQ(station.GetUnknown(), listed[0].GetUnknown());
    EXPECT_NE(std::string::npos, ListInNewProcess().find(u8"Ζυγός Ταμείου  port COM1  9600 bit/s"));

    IScaleStationPtr::QueryFrom(station.GetInterfacePtr())->put_ComPort(_bstr_t("COM2"));
    station->Save();
    EXPECT_NE(std::string::npos, ListInNewProcess().find(u8"Ζυγός Ταμείου  port COM2"));

    EXPECT_EQ(0, station->Delete(1));
    EXPECT_EQ(0, station->GetIntOID());
    EXPECT_TRUE(StationsNamed("Ζυγός Ταμείου").empty());
    EXPECT_EQ(std::string::npos, ListInNewProcess().find(u8"Ζυγός Ταμείου"));
}

TEST(StationStore, StoredTextsAreTrimmedAndDefaultsLoad)
{
    ShopFolder();
    AddStation("  ScaleMonitor \t", " COM1 ", 2400);
    _IPersistentObjectPtr bare(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    bare->SetName(_bstr_t("Bare"));
    bare->Save();
    const long bareID = bare->GetIntOID();
    bare = 0;

    const std::string listed = ListInNewProcess();
    EXPECT_NE(std::string::npos, listed.find("  ScaleMonitor  port COM1  2400 bit/s")) << listed;
    // A station saved without any setter loads with its defaults.
    _IPersistentObjectPtr loaded = Reloaded(bareID);
    ASSERT_TRUE(loaded);
    IScaleStationPtr scale = IScaleStationPtr::QueryFrom(loaded.GetInterfacePtr());
    EXPECT_EQ(0u, scale->get_ComPort().length());
    EXPECT_EQ(0, scale->get_BitPerSecont());
    _IMenuCommandPtr command = _IMenuCommandPtr::QueryFrom(loaded.GetInterfacePtr());
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, command->GetCommandID()));
    EXPECT_EQ(0, command->GetMenuPosition());
}

// What the tool prints is UTF-8 like everything else it prints, whatever the code page its
// arguments came in.
TEST(StationStore, TheToolEchoesANewStationInUtf8)
{
    ShopFolder();
    ChildResult run = RunProgram(ToolPath(), "add \"Ζυγός Νέος\" COM7 4800");
    EXPECT_EQ(0u, run.exitCode) << run.output;
    EXPECT_EQ(0u, run.output.find("added ")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(u8" Ζυγός Νέος")) << run.output;
    EXPECT_NE(std::string::npos, ListInNewProcess().find(u8"Ζυγός Νέος  port COM7  4800 bit/s"));
}

// A station the store could not write (the shop refuses it an id) is not reported as added:
// the tool fails, and no station of that name is stored.
TEST(StationStore, TheToolFailsWhenTheStationIsNotSaved)
{
    ShopFolder();
    AddStation("Ζυγός Πρώτος", "COM1", 9600);  // the id table exists
    host::HostDatabase db(L"MenuData");
    db.Execute(L"CREATE TRIGGER RefuseIds BEFORE INSERT ON UsedIDs BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ChildResult run = RunProgram(ToolPath(), "add Refused COM3");
    db.Execute(L"DROP TRIGGER RefuseIds");
    EXPECT_EQ(2u, run.exitCode) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("added")) << run.output;
    EXPECT_TRUE(StationsNamed("Refused").empty());
}

// The last release saves a station whose persistent reference count changed, and only then.
TEST(StationStore, LastReleaseSavesAPendingReferenceChange)
{
    ShopFolder();
    long referenced = 0, edited = 0;
    {
        _IPersistentObjectPtr station = AddStation("Referenced", "COM1", 1200);
        referenced = station->GetIntOID();
        _IPersistentStatePtr::QueryFrom(station.GetInterfacePtr())->AddPersistentRef();
        _IPersistentStatePtr::QueryFrom(station.GetInterfacePtr())->AddPersistentRef();
        _IPersistentStatePtr::QueryFrom(station.GetInterfacePtr())->ReleasePersistentRef();
    }
    {
        _IPersistentObjectPtr station = AddStation("Edited", "COM1", 1200);
        edited = station->GetIntOID();
        IScaleStationPtr::QueryFrom(station.GetInterfacePtr())->put_ComPort(_bstr_t("COM5"));
    }
    // Both left the cache with their last release: these come from the rows.
    _IPersistentObjectPtr reloaded = Reloaded(referenced);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(0, _IPersistentStatePtr::QueryFrom(reloaded.GetInterfacePtr())->IsUnreferenced());
    _IPersistentObjectPtr unsaved = Reloaded(edited);
    ASSERT_TRUE(unsaved);
    EXPECT_EQ(_bstr_t("COM1"), IScaleStationPtr::QueryFrom(unsaved.GetInterfacePtr())->get_ComPort());
}

// A load keeps the stations' class object only while it runs: with the loaded stations
// released, nothing holds the module any more.
TEST(StationStore, ALoadLeavesNoLockOnTheModule)
{
    ShopFolder();
    AddStation("Ζυγός Ζαχαροπλαστείου", "COM2", 4800);
    auto canUnloadNow = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(Export("DllCanUnloadNow")));
    ASSERT_NE(nullptr, canUnloadNow);
    {
        auto all = AllStations();
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(S_FALSE, canUnloadNow());
    }
    EXPECT_EQ(S_OK, canUnloadNow());
}

// A port or name with a character the code page lacks, one that looks like a quote, a
// backslash or ";", is refused by the save, new or existing; no stored station changes.
TEST(StationStore, APortOrNameTheCodePageLacksIsRefused)
{
    ShopFolder();
    AfxMessageBoxRecorder boxes;
    _IPersistentObjectPtr existing = AddStation("Ζυγός 'Β'", "COM2", 4800);
    IScaleStationPtr scale = IScaleStationPtr::QueryFrom(existing.GetInterfacePtr());
    const std::string before = ListInNewProcess();
    ASSERT_NE(std::string::npos, before.find(u8"Ζυγός 'Β'  port COM2  4800 bit/s")) << before;

    for (const wchar_t* lookAlike : {L"\uFF07", L"\u02BC", L"\u2032", L"\uFF3C", L"\u037E"}) {
        const _bstr_t port((std::wstring(L"COM8") + lookAlike + L", BitPerSecont = 1234 --").c_str());
        SCOPED_TRACE(Narrow(port));
        scale->put_ComPort(port);
        EXPECT_EQ(1, existing->Save());
        scale->put_ComPort(_bstr_t("COM2"));
        existing->SetName(_bstr_t((std::wstring(L"Ζυγός ") + lookAlike + L"Β").c_str()));
        EXPECT_EQ(1, existing->Save());
        existing->SetName(_bstr_t("Ζυγός 'Β'"));

        _IPersistentObjectPtr added(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
        added->SetName(_bstr_t("Νέος"));
        IScaleStationPtr::QueryFrom(added.GetInterfacePtr())->put_ComPort(port);
        EXPECT_EQ(1, added->Save());
        EXPECT_EQ(0, added->GetIntOID());
    }
    EXPECT_EQ(15u, boxes.Boxes().size());
    EXPECT_EQ(before, ListInNewProcess());
    EXPECT_EQ(0, existing->Save());
}
