// atltestcontrol.dll: its object map and type library; the exports are the shared ones.
#include "AtlServerExports.h"
#include "TestControl.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_TestControl, CTestControl)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_ATLTESTCONTROLLib;
}
