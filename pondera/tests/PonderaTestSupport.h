// What Pondera's tests share: a fresh shop (data folder, connections and tables set up by the
// module's own DllCreateDatabase), the module's exports, the host's call journal, the scale
// facade's test switch, and running the project's programs in a new process.
#pragma once
#include "ChildProcess.h"
#include "ModuleTestSupport.h"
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

// Pondera.dll as COM loaded it (loaded here when COM has not yet).
HMODULE Module();
FARPROC Export(const char* name);
int CreateDatabase(const char* mainPath, const char* localPath, const char* databaseType);

// The process's shop, made on first use: every data connection in a new folder, Pondera's
// tables set up. A factory keeps the connection it opened first for the rest of the process,
// so one process works in one shop.
const std::string& ShopFolder();

// What the host's call journal of this process records while the object lives.
class Journal : public testsupport::HostJournal {
public:
    Journal();
};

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
