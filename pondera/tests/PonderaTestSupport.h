// What Pondera's tests share: a fresh shop (data folder, connections and tables set up by the
// module's own DllCreateDatabase), the module's exports, the host's call journal, the scale
// facade's test switch, and running the project's programs in a new process.
#pragma once
#include "ChildProcess.h"
#include "ModuleTestSupport.h"
#include "TextConversion.h"
#include "GuidVariant.h"
#include "Pondera_ptr.h"
#include "Tessery_ptr.h"
#include "Vistrel_ptr.h"
#include <string>
#include <vector>

namespace pondera_test {

using namespace testsupport;

// Pondera.dll is the module under test. A factory keeps the connection it opened first for the
// rest of the process, so one process works in one shop (ShopFolder).
inline const ModuleUnderTest kPondera("Pondera.dll", "PonderaShop", "pondera_host_journal_");

// Makes the scale facade's OpenPort fail with hr while the object lives.
class ScaleFailure : public testsupport::SwitchValue {
public:
    explicit ScaleFailure(HRESULT hr);
};

// PonderaTool.exe of the build.
std::string ToolPath();

// A new station, saved through its factory.
_IPersistentObjectPtr AddStation(const char* name, const char* port, long bitRate);
// Every station that the station factory's GetAll returns.
std::vector<_IPersistentObjectPtr> AllStations();
// The stations of that name among them.
std::vector<_IPersistentObjectPtr> StationsNamed(const char* name);

std::string Narrow(const _bstr_t& text);

} // namespace pondera_test
