// In-memory definition of one relationship; it owns its attribute columns.
#include "RelationshipDefinition.h"

// Copies the description of one relationship into public fields and collects heap-allocated
// attributes, which the destructor deletes.
RelationshipDefinition::RelationshipDefinition(GUID relationID, _bstr_t name, GUID originIID,
                                               GUID endIID, long typeWord, _bstr_t originRole,
                                               _bstr_t endRole)
    : m_relationID(relationID), m_relationName(name), m_originIID(originIID), m_endIID(endIID),
      m_typeWord(typeWord), m_originRole(originRole), m_endRole(endRole)
{
}

RelationshipDefinition::~RelationshipDefinition()
{
    for (RelationshipAttribute* attribute : m_attributes)
        delete attribute;
}

void RelationshipDefinition::AddAttribute(_bstr_t column, _bstr_t sqlType)
{
    // The set orders pointers, not names: adding a column twice keeps two entries, and iteration
    // need not follow the order of the calls.
    m_attributes.insert(new RelationshipAttribute(column, sqlType));
}
