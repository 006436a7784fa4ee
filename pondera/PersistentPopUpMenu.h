// The persistent part of a popup menu node: menu type, position, resource id, module id, and
// its children, kept in a host relationship object that is tied to the node once it has a row.
#pragma once
#include "ComponentChildren.h"
#include "SharePersistObj.h"

class PersistentPopUpMenu : public ComponentChildren, public SharePersistObj {
public:
    PersistentPopUpMenu();
    ~PersistentPopUpMenu();

    void OnPersisted() override;
    long ReadFields(_IFieldBagPtr bag);
    long WriteFields(_IFieldBagPtr bag);
    // Always 0: the node's row is rewritten at every save, changed or not.
    long IsUnchanged() { return 0; }

    long AddChild(_IComponentPtr child);
    // Takes the child out of the ordered list only; its stored link stays.
    long RemoveChild(_IComponentPtr child);
    _IMenuCommandPtr FindCommand(_bstr_t name);
    // The children in menu-position order, built once on first need.
    _CollectionBuilderHolder OrderChildren();

    GUID m_moduleID;
    long m_resourceID;
    _variant_t m_menuType;
    long m_menuPosition;
    _CollectionBuilderHolder m_ordered;
};
