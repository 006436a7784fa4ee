// Callisk.dll: the host's ISDN telephony component.
#include "AtlServerExports.h"
#include "ISDNComponent.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_ISDNComponent, ISDNComponent)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_CALLISKLib;
}
