// DbRegistry.dll: the host's database registry and its optional id service.
#include "AtlServerExports.h"
#include "DatabaseRegistry.h"
#include "IdService.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_DatabaseRegistry, DatabaseRegistry)
    OBJECT_ENTRY(CLSID_IdService, IdService)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_DBREGISTRYLib;
}
