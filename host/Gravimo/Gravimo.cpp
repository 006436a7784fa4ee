// Gravimo.dll: the host's scales facade.
#include "HostServer.h"
#include "Scale.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_Scale, Scale)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* HostObjectMap()
{
    return ObjectMap;
}

const GUID* HostLibId()
{
    return &LIBID_GRAVIMOLib;
}
