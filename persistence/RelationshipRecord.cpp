// Link row between two persistent objects.
#include "RelationshipRecord.h"

// Holds both ends of a link as object pointers and as IntOIDs. Reading a row fills the ids but not
// the pointers; writing takes an id that is still 0 from its object. Setting an end moves the
// persistent reference and saves the objects whose count changed.
RelationshipRecord::RelationshipRecord() : m_firstIntID(0), m_secondIntID(0) {}

RelationshipRecord::~RelationshipRecord() {}

void RelationshipRecord::SetEnd(_IPersistentObjectPtr& end, long intID,
                                _IPersistentObjectPtr object)
{
    if (end.GetInterfacePtr() == object.GetInterfacePtr())
        return;
    if (end != 0) {
        _IPersistentStatePtr::QueryFrom(end.GetInterfacePtr())->ReleasePersistentRef();
        end->Save();
    }
    // An object whose IntOID equals the stored id was counted when the link was made: with intID
    // 5, object 5 gets no second reference, but object 7 gets one. Without a stored id the object
    // is always counted.
    if (object != 0 && (object->GetIntOID() != intID || intID == 0)) {
        _IPersistentStatePtr::QueryFrom(object.GetInterfacePtr())->AddPersistentRef();
        object->Save();
    }
    end = object;
}

void RelationshipRecord::SetFirst(_IPersistentObjectPtr object)
{
    SetEnd(m_first, m_firstIntID, object);
}

void RelationshipRecord::SetSecond(_IPersistentObjectPtr object)
{
    SetEnd(m_second, m_secondIntID, object);
}

long RelationshipRecord::ReadFields(_IFieldBagPtr bag)
{
    SharePersistObj::ReadFields(bag);
    m_firstIntID = static_cast<long>(bag->GetField(_bstr_t("FirstIntID")));
    m_secondIntID = static_cast<long>(bag->GetField(_bstr_t("SecondIntID")));
    return 0;
}

long RelationshipRecord::WriteFields(_IFieldBagPtr bag)
{
    SharePersistObj::WriteFields(bag);
    if (m_firstIntID == 0 && m_first != 0)
        m_firstIntID = m_first->GetIntOID();
    if (m_secondIntID == 0 && m_second != 0)
        m_secondIntID = m_second->GetIntOID();
    bag->SetField(_bstr_t("FirstIntID"), _variant_t(m_firstIntID));
    bag->SetField(_bstr_t("SecondIntID"), _variant_t(m_secondIntID));
    return 0;
}
