// Durvance.dll, the host's persistence component: its classes and type library.
#include "AtlServerExports.h"
#include "FieldBag.h"
#include "FieldDef.h"
#include "ObjectCollection.h"
#include "QueryObject.h"
#include "RelationshipObject.h"
#include "RelationshipRegistry.h"
#include "TableDef.h"
#include "TableStore.h"

// Maps each class id to the C++ class that implements it, and hands out that map and the type
// library's id. RelationshipInfo has no class id and so no entry.
BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_ObjectCollection, ObjectCollection)
    OBJECT_ENTRY(CLSID_FieldBag, FieldBag)
    OBJECT_ENTRY(CLSID_QueryObject, QueryObject)
    OBJECT_ENTRY(CLSID_RelationshipObject, RelationshipObject)
    OBJECT_ENTRY(CLSID_RelationshipRegistry, RelationshipRegistry)
    OBJECT_ENTRY(CLSID_TableStore, TableStore)
    OBJECT_ENTRY(CLSID_TableDef, TableDef)
    OBJECT_ENTRY(CLSID_FieldDef, FieldDef)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    // END_OBJECT_MAP closes the array with a null entry, so no count goes with it.
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_DURVANCELib;
}
