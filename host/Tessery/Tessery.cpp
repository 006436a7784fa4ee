// Tessery.dll, the host's composite-pattern component: so far only its type library.
#include "AtlServerExports.h"
#include "Tessery.h"

BEGIN_OBJECT_MAP(ObjectMap)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_TESSERYLib;
}
