// The manager of a station factory and the definition of its class.
#include "StationFactory.h"
#include "GuidVariant.h"
#include "PonderaResource.h"
#include <afxwin.h>

StationFactory::StationFactory() : m_manager(CreateAdoPersistentObj())
{
    IObjectContainerImpl::m_manager = m_manager;
    IPersistentFactoryImpl::m_manager = m_manager;
    IClassDefinitionImpl::m_manager = m_manager;
}

StationFactory::~StationFactory()
{
    delete m_manager;
}

// A failure here leaves the final construction as an exception: the class object is then not
// made, and the next request for it builds the factory anew instead of keeping the failure.
void StationFactory::DefineClass(IUnknown* owner, const ClassDef& definition)
{
    // The data source name comes from this module's resources.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString dataSource;
    dataSource.LoadString(IDS_MENUDATA);
    m_manager->SetOwner(reinterpret_cast<LONG_PTR>(owner));
    m_manager->SetDataSource(_bstr_t(static_cast<LPCSTR>(dataSource)));
    m_manager->SetClassCLSID(GuidVariant(*definition.objectClass));
    m_manager->SetFactoryCLSID(GuidVariant(*definition.factoryClass));
    m_manager->SetTableName(_bstr_t(definition.table));
    for (size_t i = 0; i < definition.columnCount; ++i) {
        const ColumnDef& column = definition.columns[i];
        m_manager->AddColumn(_bstr_t(column.name), _bstr_t(column.sqlType), column.size);
    }
    for (size_t i = 0; i < definition.relationshipCount; ++i) {
        const RelationshipDef& r = definition.relationships[i];
        m_manager->AddRelationship(GuidVariant(GuidVariant::ParseGuid(_bstr_t(r.id))), _bstr_t(r.name),
                                   GuidVariant(*r.originIID), GuidVariant(*r.endIID), r.type,
                                   _bstr_t(r.originRole), _bstr_t(r.endRole));
    }
}
