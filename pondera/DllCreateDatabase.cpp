// The set-up export: registers the host's three data connections, sets up the tables of the
// station-collection class, and finds or creates the scale-update menu node under the host
// menus "MainItem" and "ChangePrice". Running it again finds the rows of the first run.
#include "DbRegistry_ptr.h"
#include "GuidVariant.h"
#include "Pondera_ptr.h"
#include "Vistrel_ptr.h"
#include <afxwin.h>
#include <string>

namespace {

// The host's own menus and the module id they carry.
const GUID kMainItemMenu = {0xDB6AFF71, 0xAC0F, 0x4458, {0x91, 0x9F, 0x9E, 0xC8, 0xE8, 0xC6, 0x4D, 0x45}};
const GUID kChangePriceMenu = {0x686CAA5A, 0x2995, 0x4998, {0xBB, 0xC3, 0x7C, 0xC2, 0x69, 0xA2, 0xBA, 0xC7}};
const GUID kHostMenuModule = {0xC420B462, 0xA41B, 0x4040, {0x97, 0xBB, 0x11, 0xC1, 0xDA, 0xD1, 0x63, 0x5E}};

const char kNodeName[] = "Ενημέρωση Ζυγών";

// A folder path gets its final "\"; a server name ("MSSQL", exactly so) is taken as it is.
std::string MainDataPath(const std::string& path, const std::string& databaseType)
{
    if (databaseType == "MSSQL" || (!path.empty() && path.back() == '\\'))
        return path;
    return path + "\\";
}

void RegisterDataConnections(const std::string& mainPath, const std::string& localPath,
                             const std::string& databaseType)
{
    _IDatabaseRegistryPtr registry(CLSID_DatabaseRegistry, nullptr, CLSCTX_ALL);
    const _bstr_t none("");
    const _bstr_t local(localPath.c_str());
    registry->RegisterDatabase(_bstr_t("Quelbrook"), _bstr_t(MainDataPath(mainPath, databaseType).c_str()),
                               none, none, _bstr_t(databaseType.c_str()));
    registry->RegisterDatabase(_bstr_t("kestrune"), local, none, none, _bstr_t("ACCESS"));
    registry->RegisterDatabase(_bstr_t("menudata"), local, none, none, _bstr_t("ACCESS"));
}

_bstr_t MenuTypeFilter(const _bstr_t& key)
{
    return _bstr_t("WHERE (MenuType = '") + key + _bstr_t("')");
}

// The first object of a store's Select, as a component; empty when none matches.
_IComponentPtr FindByMenuType(_IObjectContainerPtr& store, const _bstr_t& key)
{
    _IObjectCollectionPtr found = store->Select(MenuTypeFilter(key));
    return _IComponentPtr::QueryFrom(found->Item(1));
}

void SaveObject(_IComponentPtr& object)
{
    _IPersistentObjectPtr::QueryFrom(object.GetInterfacePtr())->Save();
}

// The station-collection node: found by its menu type, else created; named and saved.
_IComponentPtr SetUpNode()
{
    {
        _IPersistentFactoryPtr tables;
        tables.CreateInstance(CLSID_ScaleStationColFactory, nullptr, CLSCTX_ALL);
        tables->SetupTables();
    }
    _IObjectContainerPtr collections(CLSID_ScaleStationColFactory, nullptr, CLSCTX_ALL);
    const _bstr_t key = GuidVariant(CLSID_ScaleStationCol).ToKeyString();
    _IComponentPtr node = FindByMenuType(collections, key);
    const bool isNew = node == 0;
    if (isNew)
        node.CreateInstance(CLSID_ScaleStationCol, nullptr, CLSCTX_ALL);
    node->SetName(_bstr_t(kNodeName));
    _IPopUpMenuPtr menu = _IPopUpMenuPtr::QueryFrom(node.GetInterfacePtr());
    // A found node keeps its stored menu type; a new one gets the key itself.
    if (isNew)
        menu->SetMenuType(_variant_t(key));
    menu->SetModuleID(CLSID_ScaleStationCol);
    menu->SetResourceID(0);
    SaveObject(node);
    return node;
}

// A host menu found by its menu type in the menu store, else created; named and saved.
_IComponentPtr SetUpHostMenu(const GUID& menuType, const char* name)
{
    _IObjectContainerPtr store(CLSID_MenuStore, nullptr, CLSCTX_ALL);
    const _bstr_t key = GuidVariant(menuType).ToKeyString();
    _IComponentPtr menu = FindByMenuType(store, key);
    const bool isNew = menu == 0;
    if (isNew)
        menu.CreateInstance(CLSID_PopUpMenu, nullptr, CLSCTX_ALL);
    menu->SetName(_bstr_t(name));
    _IPopUpMenuPtr popUp = _IPopUpMenuPtr::QueryFrom(menu.GetInterfacePtr());
    if (isNew)
        popUp->SetMenuType(_variant_t(GuidVariant(static_cast<const wchar_t*>(key))));
    popUp->SetModuleID(kHostMenuModule);
    popUp->SetResourceID(0);
    SaveObject(menu);
    return menu;
}

void HangNode(_IComponentPtr& node, const GUID& menuType, const char* menuName, long position)
{
    _IComponentPtr menu = SetUpHostMenu(menuType, menuName);
    _IPopUpMenuPtr::QueryFrom(node.GetInterfacePtr())->SetMenuPosition(position);
    menu->Add(node);
}

} // namespace

// Returns 0 when every step ran, else the failure code of the step that ended the set-up (what
// earlier steps registered or saved stays). NULL paths count as empty ones.
extern "C" int WINAPI DllCreateDatabase(const char* mainPath, const char* localPath,
                                        const char* databaseType)
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        RegisterDataConnections(mainPath ? mainPath : "", localPath ? localPath : "",
                                databaseType ? databaseType : "");
        _IComponentPtr node = SetUpNode();
        HangNode(node, kMainItemMenu, "MainItem", 10);
        HangNode(node, kChangePriceMenu, "ChangePrice", 5);
        return 0;
    } catch (const _com_error& e) {
        return FAILED(e.Error()) ? e.Error() : E_FAIL;
    } catch (CException* e) {
        e->Delete();
        return E_FAIL;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}
