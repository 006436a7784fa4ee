// Vistrel.dll, the host's user-interface hosting component: the menu tree's stores, menus
// and commands, the view manager, and its type library.
#include "AtlServerExports.h"
#include "CommandStore.h"
#include "MenuCommand.h"
#include "MenuStore.h"
#include "PopUpMenu.h"
#include "ViewManager.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_ViewManager, ViewManager)
    OBJECT_ENTRY(CLSID_MenuStore, MenuStore)
    OBJECT_ENTRY(CLSID_CommandStore, CommandStore)
    OBJECT_ENTRY(CLSID_PopUpMenu, PopUpMenu)
    OBJECT_ENTRY(CLSID_MenuCommand, MenuCommand)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_VISTRELLib;
}
