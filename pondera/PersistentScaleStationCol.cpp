// The collection's children come from the station factory, not from its relationship.
#include "PersistentScaleStationCol.h"
#include "PonderaInterfaces.h"

_IObjectCollectionPtr PersistentScaleStationCol::GetChildren()
{
    _IObjectContainerPtr stations(CLSID_ScaleStationFactory, nullptr, CLSCTX_ALL);
    return stations->GetAll();
}
