// atltestserver.dll: its object map and type library; the exports are the shared ones.
#include "AtlServerExports.h"
#include "AggregatableObject.h"
#include "MergedObject.h"
#include "SingletonObject.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_MergedObject, CMergedObject)
    OBJECT_ENTRY(CLSID_AggregatableObject, CAggregatableObject)
    OBJECT_ENTRY(CLSID_SingletonObject, CSingletonObject)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_ATLTESTSERVERLib;
}
