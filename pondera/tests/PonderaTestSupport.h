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

using testsupport::CreateDatabaseFn;
using testsupport::FailingClass;
using testsupport::NewFolder;
using testsupport::Wide;

struct PonderaNames {
    static constexpr const char* kDll = "Pondera.dll";
    static constexpr const char* kShop = "PonderaShop";
    static constexpr const char* kJournal = "pondera_host_journal_";
};
// Pondera.dll's exports, its shop and the host's journal. A factory keeps the connection it
// opened first for the rest of the process, so one process works in one shop.
using Pondera = testsupport::ModuleUnderTest<PonderaNames>;
inline constexpr auto& Module = Pondera::Module;
inline constexpr auto& Export = Pondera::Export;
inline constexpr auto& CreateDatabase = Pondera::CreateDatabase;
inline constexpr auto& ShopFolder = Pondera::ShopFolder;
using Journal = Pondera::Journal;

// Makes the scale facade's OpenPort fail with hr while the object lives.
class ScaleFailure : public testsupport::SwitchValue {
public:
    explicit ScaleFailure(HRESULT hr);
};

using testsupport::ChildResult;
using testsupport::RunProgram;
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
