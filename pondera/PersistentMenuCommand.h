// The persistent part every menu command has: its type, its place in its menu and its id.
// The resource id is kept in memory only; no field list reads or writes it.
#pragma once
#include "ComponentLeaf.h"
#include "SharePersistObj.h"

class PersistentMenuCommand : public SharePersistObj, public ComponentLeaf {
public:
    PersistentMenuCommand();

    void SetCommandType(long type);
    long ReadFields(_IFieldBagPtr bag);
    long WriteFields(_IFieldBagPtr bag);

    GUID m_commandID;
    long m_commandType;
    long m_menuPosition;
    long m_resourceID;
};
