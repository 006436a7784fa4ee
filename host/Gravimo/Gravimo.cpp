// Gravimo.dll: the host's scales facade.
#include "AtlServerExports.h"
#include "Scale.h"

// Only classes entered here can be created through the module's class factories.
BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_Scale, Scale)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_GRAVIMOLib;
}
