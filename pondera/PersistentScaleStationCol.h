// The station collection: a popup menu node whose children are every scale station.
#pragma once
#include "PersistentPopUpMenu.h"

class PersistentScaleStationCol : public PersistentPopUpMenu {
public:
    // Every station of the station table, linked to this node or not.
    _IObjectCollectionPtr GetChildren();
    long GetKind() { return 2; }
};
