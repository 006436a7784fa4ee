// What both station factories share: the persistence manager of their class, owned by the
// factory and reached by all three interface parts, and the definition of the class on it.
// A factory is a process-wide singleton; its final construction defines the class once.
#pragma once
#include "IClassDefinitionImpl.h"
#include "IObjectContainerImpl.h"
#include "IPersistentFactoryImpl.h"

// One extra column of a class table, as the class gives it to the manager.
struct ColumnDef {
    const char* name;
    const char* sqlType;
    long size;
};

// One relationship of a class, in the manager's argument order.
struct RelationshipDef {
    const char* id;                 // without braces
    const char* name;
    const IID* originIID;
    const IID* endIID;
    long type;
    const char* originRole;
    const char* endRole;
};

// The persistent class a factory serves.
struct ClassDef {
    const CLSID* objectClass;
    const CLSID* factoryClass;
    const char* table;
    const ColumnDef* columns;
    size_t columnCount;
    const RelationshipDef* relationships;
    size_t relationshipCount;
};

class StationFactory : public IObjectContainerImpl,
                       public IPersistentFactoryImpl,
                       public IClassDefinitionImpl {
protected:
    StationFactory();
    ~StationFactory();

    // Defines the class on the manager; owner is the factory's identity, the store that the
    // manager gives every object it loads or adds.
    void DefineClass(IUnknown* owner, const ClassDef& definition);

    AdoPersistentObj* m_manager;
};
