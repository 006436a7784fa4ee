// Children reached through the relationship object.
#include "ComponentChildren.h"

_IObjectCollectionPtr ComponentChildren::GetChildren()
{
    return Get()->GetAll();
}

long ComponentChildren::Remove(_IComponentPtr child)
{
    // The relationship's Remove takes a persistent object, so the child is first asked for that
    // interface.
    _IPersistentObjectPtr object = _IPersistentObjectPtr::QueryFrom(child.GetInterfacePtr());
    return Get()->Remove(object, 0);
}
