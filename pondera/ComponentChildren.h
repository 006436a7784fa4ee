// The children of a menu node, kept by the host's relationship object "CompoundComponents".
#pragma once
#include "PonderaInterfaces.h"
#include "RelationshipHolder.h"

class ComponentChildren : public RelationshipHolder {
public:
    _IObjectCollectionPtr GetChildren();
    // Unlinks the child in the relationship.
    long Remove(_IComponentPtr child);
    long Add(_IComponentPtr) { return 0; }
    long GetKind() { return -1; }
};
