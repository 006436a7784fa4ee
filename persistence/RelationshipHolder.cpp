// Relationship object of a persistent owner, made on first use.
#include "RelationshipHolder.h"
#include "HostClasses.h"

namespace {

// Init remembers the owner and the data source name; the first Get then creates the relationship
// object and initializes it with them and the two ids below. Later calls hand out that same
// object. Init must therefore come before Get, and GetUnknown creates nothing by itself.
const GUID kCompoundComponents = {0xBBA32D91, 0xC4EC, 0x11D3, {0x97, 0xD6, 0x00, 0x00, 0xE8, 0x47, 0xA9, 0x2C}};
const IID kComponentInterface = {0x0B5AEC62, 0xC1D5, 0x11D3, {0x97, 0xD5, 0x00, 0x00, 0xE8, 0x47, 0xA9, 0x2C}};

} // namespace

RelationshipHolder::RelationshipHolder() : m_created(false), m_owner(nullptr) {}

RelationshipHolder::~RelationshipHolder() {}

long RelationshipHolder::Init(_IPersistentObjectPtr owner, _bstr_t name, bool createNow)
{
    m_owner = owner.GetInterfacePtr();
    m_dataSourceName = name;
    if (createNow)
        Get();
    return 1;
}

_RelationshipHolder RelationshipHolder::Get()
{
    if (!m_created) {
        m_relationship.CreateInstance(HostClass::Relationship, nullptr, CLSCTX_ALL);
        _IPersistentObjectPtr owner = _IPersistentObjectPtr::QueryFrom(m_owner);
        GuidVariant relationID(kCompoundComponents);
        GuidVariant endIID(kComponentInterface);
        m_relationship->Initialize(m_dataSourceName, _variant_t(static_cast<const VARIANT&>(relationID)),
                                   _variant_t(static_cast<const VARIANT&>(endIID)), owner);
        // Set after Initialize has returned, so if that call throws, the next Get tries again.
        m_created = true;
    }
    return _RelationshipHolder::QueryFrom(GetUnknown());
}

IUnknown* RelationshipHolder::GetUnknown()
{
    return m_relationship.GetUnknown();
}
