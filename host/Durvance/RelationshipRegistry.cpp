// The registry's methods and the process-wide load state per data source and relationship
// that its entries share.
#include "RelationshipRegistry.h"
#include "ComOut.h"
#include "DataLocation.h"
#include "GuidText.h"
#include "RelationshipInfo.h"
#include <map>

using namespace host;

namespace {

// Load state per data source and relationship, for the life of the process.
std::map<std::wstring, std::shared_ptr<RelationshipLoads>>& Loads()
{
    // Built on the first call and kept until the process ends, so every registry object in the
    // process sees the same map.
    static std::map<std::wstring, std::shared_ptr<RelationshipLoads>> loads;
    return loads;
}

} // namespace

STDMETHODIMP RelationshipRegistry::SetDataSource(BSTR dataSource)
{
    return ComCall(L"RelationshipRegistry::SetDataSource", IID__IRelationshipRegistry, [&] {
        std::wstring name = FromBstr(dataSource);
        // The check comes before the assignment, so a refused name leaves the earlier data source
        // in force.
        RequireConnectionName(name);
        m_dataSource = name;
    });
}

STDMETHODIMP RelationshipRegistry::GetRelationshipInfo(VARIANT relationshipID, IUnknown** info)
{
    return ComCall(L"RelationshipRegistry::GetRelationshipInfo", IID__IRelationshipRegistry, [&] {
        CheckOut(info);
        *info = nullptr;
        GUID id = GuidOfVariant(relationshipID, L"The relationship id");
        if (m_dataSource.empty())
            Fail(E_UNEXPECTED, L"The registry has no data source; call SetDataSource first");
        HostDatabase db(m_dataSource);
        RelationshipDef def;
        // An id without a definition is no failure: the call succeeds and the caller must test the
        // returned pointer for null.
        if (!FindRelationship(db, id, def))
            return;
        // The lowered name makes "MenuData" and "menudata" share one slot. `slot` refers into the
        // map, so filling it below also fills the map for later calls.
        auto& slot = Loads()[LowerAscii(m_dataSource) + L"|" + KeyText(id)];
        if (!slot)
            slot = std::make_shared<RelationshipLoads>();
        CComObject<RelationshipInfo>* entry = nullptr;
        HRESULT hr = CComObject<RelationshipInfo>::CreateInstance(&entry);
        if (FAILED(hr))
            Fail(hr, L"The relationship entry cannot be made");
        // CreateInstance leaves the reference count at zero. Holding the entry before Init means
        // that it is released if Init throws, and Detach then passes this one reference to the
        // caller.
        CComPtr<IUnknown> hold(entry->GetUnknown());
        entry->Init(def, slot);
        *info = hold.Detach();
    });
}
