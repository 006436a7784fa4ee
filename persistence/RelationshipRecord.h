// A persistent link row between two persistent objects; each end it takes holds one
// persistent reference of the object it names.
#pragma once
#include "SharePersistObj.h"

class RelationshipRecord : public SharePersistObj {
public:
    RelationshipRecord();
    ~RelationshipRecord();

    void SetFirst(_IPersistentObjectPtr object);
    void SetSecond(_IPersistentObjectPtr object);
    long ReadFields(_IFieldBagPtr bag);
    long WriteFields(_IFieldBagPtr bag);

    _IPersistentObjectPtr m_first;
    _IPersistentObjectPtr m_second;
    long m_firstIntID;
    long m_secondIntID;

private:
    static void SetEnd(_IPersistentObjectPtr& end, long intID, _IPersistentObjectPtr object);
};
