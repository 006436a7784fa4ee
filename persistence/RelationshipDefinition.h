// One named relationship of a persistent class with another class: its id, the interfaces
// of both sides, the type word and the role names, and the extra columns of its link table.
#pragma once
#include "HostInterfaces.h"
#include <set>

struct RelationshipAttribute {
    _bstr_t m_column;
    _bstr_t m_sqlType;

    RelationshipAttribute(const _bstr_t& column, const _bstr_t& sqlType)
        : m_column(column), m_sqlType(sqlType) {}
};

class RelationshipDefinition {
public:
    // Bit 16 of the type word: the link table also carries the persistent-object columns.
    static const long kAttributeTableBit = 0x10000;

    RelationshipDefinition(GUID relationID, _bstr_t name, GUID originIID, GUID endIID,
                           long typeWord, _bstr_t originRole, _bstr_t endRole);
    ~RelationshipDefinition();

    void AddAttribute(_bstr_t column, _bstr_t sqlType);
    long HasAttributeTable() const { return (m_typeWord & kAttributeTableBit) ? 1 : 0; }

    GUID m_relationID;
    _bstr_t m_relationName;
    GUID m_originIID;
    GUID m_endIID;
    long m_typeWord;
    _bstr_t m_originRole;
    _bstr_t m_endRole;
    std::set<RelationshipAttribute*> m_attributes;

private:
    RelationshipDefinition(const RelationshipDefinition&) = delete;
    RelationshipDefinition& operator=(const RelationshipDefinition&) = delete;
};
