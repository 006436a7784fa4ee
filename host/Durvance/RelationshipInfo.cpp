// A relationship entry's BeginLoad and EndLoad on the load state it shares with the other
// entries of the same relationship.
#include "RelationshipInfo.h"
#include "ComOut.h"
#include "GuidText.h"

using namespace host;

void RelationshipInfo::Init(const RelationshipDef& definition, std::shared_ptr<RelationshipLoads> loads)
{
    m_definition = definition;
    m_loads = std::move(loads);
}

STDMETHODIMP RelationshipInfo::BeginLoad(BSTR tableName, BSTR queryText, VARIANT iid, long* result)
{
    return ComCall(L"RelationshipInfo::BeginLoad", IID__IRelationshipInfo, [&] {
        CheckOut(result);
        GUID side = GuidOfVariant(iid, L"The interface id");
        ++m_loads->depth;
        m_loads->table = FromBstr(tableName);
        m_loads->query = FromBstr(queryText);
        m_loads->iid = side;
        *result = m_loads->depth;
    });
}

STDMETHODIMP RelationshipInfo::EndLoad(VARIANT iid)
{
    return ComCall(L"RelationshipInfo::EndLoad", IID__IRelationshipInfo, [&] {
        GuidOfVariant(iid, L"The interface id");
        if (m_loads->depth > 0)
            --m_loads->depth;
    });
}
