// Shared helpers of Pondera's tests.
#include "PonderaTestSupport.h"
#include "ChildProcess.h"
#include "ScaleSwitches.h"
#include <gtest/gtest.h>

namespace pondera_test {

// The HRESULT is stored as a DWORD with its bits unchanged, so a negative failure code such as
// 0x80070002 survives the trip.
ScaleFailure::ScaleFailure(HRESULT hr)
    : SwitchValue(gravimo::kSwitchesKey, gravimo::kOpenPortResult, static_cast<DWORD>(hr))
{
}

std::string ToolPath()
{
    return Narrow(_bstr_t(testsupport::BesideThisProgram(L"PonderaTool.exe").c_str()));
}

// The name and the port settings go through two interfaces of the same object. Save comes last so
// that it sees all three values.
_IPersistentObjectPtr AddStation(const char* name, const char* port, long bitRate)
{
    _IPersistentObjectPtr station(CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    station->SetName(_bstr_t(name));
    IScaleStationPtr scale = IScaleStationPtr::QueryFrom(station.GetInterfacePtr());
    scale->put_ComPort(_bstr_t(port));
    scale->put_BitPerSecont(bitRate);
    station->Save();
    return station;
}

std::vector<_IPersistentObjectPtr> AllStations()
{
    _IObjectContainerPtr factory(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
    _IObjectCollectionPtr stations = factory->GetAll();
    std::vector<_IPersistentObjectPtr> all;
    // Collections count from 1, so the last index is count itself.
    for (long i = 1, count = stations->GetCount(); i <= count; ++i)
        all.push_back(stations->Item(i));
    return all;
}

// Names need not be unique: all matches are returned in GetAll's order, and an empty vector means
// none.
std::vector<_IPersistentObjectPtr> StationsNamed(const char* name)
{
    std::vector<_IPersistentObjectPtr> named;
    for (auto& station : AllStations())
        if (station->GetName() == _bstr_t(name))
            named.push_back(station);
    return named;
}

// An empty _bstr_t can convert to a null char pointer, from which std::string must not be built,
// so the length is tested first.
std::string Narrow(const _bstr_t& text)
{
    return text.length() ? std::string(static_cast<const char*>(text)) : std::string();
}

} // namespace pondera_test
