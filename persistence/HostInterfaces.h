// The outside interfaces the persistence framework works through: the host's persistence
// component and database registry, ADO, the framework core's strings, message boxes and files,
// and the shared COM helpers.
#pragma once
#include <afxwin.h>
#include <CFileException.h>
#include <CStdioFile.h>
#include <comdef.h>

#include "DbRegistry_ptr.h"
#include "Durvance_ptr.h"
#include "GuidVariant.h"
#include "Handler.h"
#include "IntrfPtr.h"
#include "AdoInterfaces_ptr.h"

// Holders whose lower level is a base interface of the top one.
typedef _Intrf_Ptr<_FieldBagSqlPTR<Shared<_IFieldBagPtr>>, _IFieldBagSql> _FieldBagSqlHolder;
typedef _Intrf_Ptr<_CollectionBuilderPTR<Shared<_IObjectCollectionPtr>>, _ICollectionBuilder>
    _CollectionBuilderHolder;
typedef _Intrf_Ptr<_QueryTextPTR<Shared<_IQueryPtr>>, _IQueryText> _QueryTextHolder;
typedef _Intrf_Ptr<_TableDefPTR<Shared<_IPersistentObjectPtr>>, _ITableDef> _TableDefHolder;
typedef _Intrf_Ptr<_RelationshipPTR<Shared<_IObjectContainerPtr>>, _IRelationship> _RelationshipHolder;
