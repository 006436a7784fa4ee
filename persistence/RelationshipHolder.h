// The children of a persistent object, kept by a relationship object of the host's
// persistence component ("CompoundComponents" between _IComponent objects). Created on first
// use and tied to its owner.
#pragma once
#include "HostInterfaces.h"

class RelationshipHolder {
public:
    RelationshipHolder();
    ~RelationshipHolder();

    // Always 1. With createNow the relationship object is made at once.
    long Init(_IPersistentObjectPtr owner, _bstr_t name, bool createNow);
    // A new counted holder on the relationship object.
    _RelationshipHolder Get();
    // The relationship object's identity without a reference of its own, or NULL.
    IUnknown* GetUnknown();

private:
    RelationshipHolder(const RelationshipHolder&) = delete;
    RelationshipHolder& operator=(const RelationshipHolder&) = delete;

    _RelationshipHolder m_relationship;
    bool m_created;
    // No reference: the owner contains this holder and would keep itself alive.
    _IPersistentObject* m_owner;
    _bstr_t m_dataSourceName;
};
