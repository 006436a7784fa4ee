// The set-up export: registers the host's three data connections and finds or creates the
// sales menu "Πωλήσεις" with the three commands that open the module's dialogs. Running it
// again finds the rows of the first run and updates them.
#include "ComShell.h"
#include "DialogClassIds.h"
#include "SetupConnections.h"
#include "SetupMenus.h"
#include <afxwin.h>

namespace {

const GUID kSalesMenuType = {0x0BFFCAC7, 0x91E4, 0x4773, {0xBC, 0x2F, 0x30, 0xF5, 0x88, 0x39, 0xFE, 0x77}};

const long kDialogCommandType = 4;
const long kCommandPosition = 2;
const long kCommandIcon = 205;

struct SalesCommand {
    const char* name;
    const wchar_t* commandId;
    const CLSID* dialogClass;
};

const SalesCommand kCommands[] = {
    {"P.O.S.", L"{86A31758-9E23-4e00-BEAD-797AFB50D96C}", &CLSID__RetailReceiptDlg},
    {"TellerSales", L"{30E7ACE8-1EAA-4eb6-9581-ED087174A565}", &CLSID__TellerOrdersDlg},
    {"Tellers", L"{985959DA-D7EC-4c6b-A581-9ED55E00B606}", &CLSID__TellersListDlg},
};

// A command found by its id, else created; written, bound to its dialog class and hung under
// the menu (which stores the link; the menu itself is not saved again).
void SetUpCommand(_IComponentPtr& menu, const SalesCommand& c)
{
    GUID commandId;
    const HRESULT hr = CLSIDFromString(const_cast<LPOLESTR>(c.commandId), &commandId);
    if (FAILED(hr))
        _com_issue_error(hr);
    _IMenuCommandPtr command = SetupMenus::FindCommand(commandId);
    if (command == 0)
        SetupMenus::Create(command, CLSID_MenuCommand);
    command->SetMenuPosition(kCommandPosition);
    _IComponentPtr component = _IComponentPtr::QueryFrom(command.GetInterfacePtr());
    component->SetName(_bstr_t(c.name));
    command->SetCommandType(kDialogCommandType);
    command->SetCommandID(commandId);
    SetupMenus::Save(command.GetInterfacePtr());
    _IDialogCommandPtr dialogCommand = _IDialogCommandPtr::QueryFrom(command.GetInterfacePtr());
    dialogCommand->SetDialogCLSID(*c.dialogClass);
    dialogCommand->SetIconID(kCommandIcon);
    menu->Add(component);
}

} // namespace

// Returns 0 when every step ran, else the failure code of the step that ended the set-up (what
// earlier steps registered or saved stays). NULL arguments count as empty texts.
extern "C" int WINAPI DllCreateDatabase(const char* mainPath, const char* localPath, const char* databaseType)
{
    return ExportShell([&] {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        SetupConnections(mainPath, localPath, databaseType).Register();
        _IComponentPtr menu = SetupMenus::HostMenu(kSalesMenuType, "Πωλήσεις");
        for (const SalesCommand& c : kCommands)
            SetUpCommand(menu, c);
    });
}
