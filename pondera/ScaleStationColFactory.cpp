// The station-collection class: its table, columns and relationships ("MapedMenu" is
// spelled so in every database).
#include "ScaleStationColFactory.h"

namespace {

// The last value repeats the VARCHAR length and is 0 for INTEGER, so a changed width has to be
// edited in both places.
const ColumnDef kCollectionColumns[] = {
    {"MenuType", "VARCHAR(32)", 32},
    {"MenuPosition", "INTEGER", 0},
    {"ResourceID", "INTEGER", 0},
    {"ModuleID", "VARCHAR(32)", 32},
};

const RelationshipDef kRelationships[] = {
    {"E69BD6F4-0D23-4FBB-AC34-06DC120DA9C9", "MapedMenu", &IID__IPopUpMenu, &IID__IMenuMap, 2,
     "_IPopUpMenu", "_IMenuMap"},
    {"BBA32D91-C4EC-11d3-97D6-0000E847A92C", "CompoundComponents", &IID__IComponent, &IID__IComponent, 2,
     "_IComponent", "_IComponent"},
};

// DefineClass loops over the counts taken here with sizeof, 4 columns and 2 relationships, so a
// row added to either array is picked up without another edit.
const ClassDef kCollectionClass = {
    &CLSID_ScaleStationCol, &CLSID_ScaleStationColFactory, "ScaleStationCol",
    kCollectionColumns, sizeof(kCollectionColumns) / sizeof(kCollectionColumns[0]),
    kRelationships, sizeof(kRelationships) / sizeof(kRelationships[0]),
};

} // namespace

HRESULT ScaleStationColFactory::FinalConstruct()
{
    DefineClass(GetUnknown(), kCollectionClass);
    // Reached only if DefineClass returned, since its failures leave as exceptions.
    return S_OK;
}
