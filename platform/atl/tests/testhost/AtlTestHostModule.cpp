// atltesthost.dll: a component with a type library and no classes, registered like the host's.
#include "AtlServerExports.h"

#include "AtlTestHost.h"

BEGIN_OBJECT_MAP(ObjectMap)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_ATLTESTHOSTLib;
}
