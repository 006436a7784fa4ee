// The answers of a menu-tree component that cannot have children. The station hides them
// with its own; they stay for components that take them as they are.
#pragma once
#include "PonderaInterfaces.h"
#include "HostClasses.h"

class ComponentLeaf {
public:
    long AddChild(_IComponentPtr) { return 1; }
    long RemoveChild(_IComponentPtr) { return 1; }
    _IObjectCollectionPtr GetChildren()
    {
        return _IObjectCollectionPtr(HostClass::Collection, nullptr, CLSCTX_ALL);
    }
    long GetKind() { return -1; }
};
