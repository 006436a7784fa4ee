// The table store's methods, each a step between a definition object and the catalogue.
#include "TableStore.h"
#include "ComOut.h"
#include "SchemaCatalog.h"
#include "TableDef.h"

using namespace host;

STDMETHODIMP TableStore::GetTableDef(GUID classGuid, _ITableDef** tableDef)
{
    return ComCall(L"TableStore::GetTableDef", IID__ITableStore, [&] {
        CheckOut(tableDef);
        *tableDef = nullptr;
        TableSchema stored;
        if (SchemaCatalog::Load(classGuid, stored))
            *tableDef = TableDef::Create(stored).Detach();
    });
}

STDMETHODIMP TableStore::CreateTable(GUID classGuid, _ITableDef* tableDef)
{
    return ComCall(L"TableStore::CreateTable", IID__ITableStore, [&] {
        TableSchema table = TableDef::Read(tableDef);
        table.classGuid = classGuid;
        SchemaCatalog::Store(table);
    });
}

STDMETHODIMP TableStore::Open()
{
    // The catalogue needs no opening; a store is usable as soon as it exists.
    return ComCall(L"TableStore::Open", IID__ITableStore, [] {});
}
