// Controls.dll, the host's ActiveX controls: the object list and the composite tree view.
#include "AtlServerExports.h"
#include "ComposTreeView.h"
#include "ObjectListCtrl.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_ObjectList, ObjectListCtrl)
    OBJECT_ENTRY(CLSID_ComposTreeView, ComposTreeView)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_CONTROLSLib;
}
