// The set-up export: registers the host's three data connections, sets up the tables of the
// station-collection class, and finds or creates the scale-update menu node under the host
// menus "MainItem" and "ChangePrice". Running it again finds the rows of the first run.
#include "ComShell.h"
#include "GuidVariant.h"
#include "Pondera_ptr.h"
#include "SetupConnections.h"
#include "SetupMenus.h"
#include <afxwin.h>

namespace {

// The host's own menus.
const GUID kMainItemMenu = {0xDB6AFF71, 0xAC0F, 0x4458, {0x91, 0x9F, 0x9E, 0xC8, 0xE8, 0xC6, 0x4D, 0x45}};
const GUID kChangePriceMenu = {0x686CAA5A, 0x2995, 0x4998, {0xBB, 0xC3, 0x7C, 0xC2, 0x69, 0xA2, 0xBA, 0xC7}};

const char kNodeName[] = "Ενημέρωση Ζυγών";

// The station-collection node: found by its menu type, else created; named and saved.
_IComponentPtr SetUpNode()
{
    {
        _IPersistentFactoryPtr tables;
        SetupMenus::Create(tables, CLSID_ScaleStationColFactory);
        tables->SetupTables();
    }
    _IObjectContainerPtr collections(CLSID_ScaleStationColFactory, nullptr, CLSCTX_ALL);
    _IComponentPtr node = SetupMenus::FindByMenuType(collections, CLSID_ScaleStationCol);
    const bool isNew = node == 0;
    if (isNew)
        SetupMenus::Create(node, CLSID_ScaleStationCol);
    node->SetName(_bstr_t(kNodeName));
    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(node.GetInterfacePtr());
    // A found node keeps its stored menu type; a new one gets the key itself.
    if (isNew)
        menu->SetMenuType(_variant_t(GuidVariant(CLSID_ScaleStationCol).ToKeyString()));
    menu->SetModuleID(CLSID_ScaleStationCol);
    menu->SetResourceID(0);
    SetupMenus::Save(node.GetInterfacePtr());
    return node;
}

void HangNode(_IComponentPtr& node, const GUID& menuType, const char* menuName, long position)
{
    _IComponentPtr menu = SetupMenus::HostMenu(menuType, menuName);
    _IPopUpMenuPtr::QueryFrom(node.GetInterfacePtr())->SetMenuPosition(position);
    menu->Add(node);
}

} // namespace

// Returns 0 when every step ran, else the failure code of the step that ended the set-up (what
// earlier steps registered or saved stays). NULL paths count as empty ones.
extern "C" int WINAPI DllCreateDatabase(const char* mainPath, const char* localPath,
                                        const char* databaseType)
{
    return ExportShell([&] {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        SetupConnections(mainPath, localPath, databaseType).Register();
        _IComponentPtr node = SetUpNode();
        HangNode(node, kMainItemMenu, "MainItem", 10);
        HangNode(node, kChangePriceMenu, "ChangePrice", 5);
    });
}
