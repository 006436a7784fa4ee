// Retail.dll, the host's retail business objects: the catalogue, receipts and their lines,
// sales documents with their types, series, dialogs and issuer, the retail settings, the
// session, and the report engine with what it prints; and their type library.
#include "AtlServerExports.h"
#include "CategoryNode.h"
#include "DocumentDialog.h"
#include "DocumentIssuer.h"
#include "DocumentSeries.h"
#include "DocumentType.h"
#include "Item.h"
#include "ItemSource.h"
#include "ItemUnit.h"
#include "Party.h"
#include "PrintLine.h"
#include "ReceiptLine.h"
#include "ReportEngine.h"
#include "RetailReceipt.h"
#include "RetailSettings.h"
#include "SalesDocument.h"
#include "Session.h"
#include "ShopOperation.h"
#include "VatCategory.h"

// Ties each CLSID the module serves to the C++ class behind it, and hands this map and the type
// library's id to the server code through two functions. ATL goes through the entries to register
// the classes and to find the class factory when a client asks for a CLSID. A new class that
// clients create by CLSID needs an entry here. One that is made only inside the module does not:
// ReportItem is absent because ReportEngine::AddObject creates it directly.
BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_Item, Item)
    OBJECT_ENTRY(CLSID_ItemStore, ItemStore)
    OBJECT_ENTRY(CLSID_CategoryNode, CategoryNode)
    OBJECT_ENTRY(CLSID_CategoryStore, CategoryStore)
    OBJECT_ENTRY(CLSID_VatCategory, VatCategory)
    OBJECT_ENTRY(CLSID_VatCategoryStore, VatCategoryStore)
    OBJECT_ENTRY(CLSID_ItemUnit, ItemUnit)
    OBJECT_ENTRY(CLSID_UnitStore, UnitStore)
    OBJECT_ENTRY(CLSID_ItemSource, ItemSource)
    OBJECT_ENTRY(CLSID_ItemSourceStore, ItemSourceStore)
    OBJECT_ENTRY(CLSID_ReceiptLine, ReceiptLine)
    OBJECT_ENTRY(CLSID_ReceiptLineStore, ReceiptLineStore)
    OBJECT_ENTRY(CLSID_RetailReceipt, RetailReceipt)
    OBJECT_ENTRY(CLSID_RetailReceiptStore, RetailReceiptStore)
    OBJECT_ENTRY(CLSID_SalesDocument, SalesDocument)
    OBJECT_ENTRY(CLSID_SalesDocumentStore, SalesDocumentStore)
    OBJECT_ENTRY(CLSID_DocumentDialog, DocumentDialog)
    OBJECT_ENTRY(CLSID_DocumentDialogMap, DocumentDialogMap)
    OBJECT_ENTRY(CLSID_DocumentType, DocumentType)
    OBJECT_ENTRY(CLSID_DocumentTypeStore, DocumentTypeStore)
    OBJECT_ENTRY(CLSID_DocumentSeries, DocumentSeries)
    OBJECT_ENTRY(CLSID_DocumentSeriesStore, DocumentSeriesStore)
    OBJECT_ENTRY(CLSID_DocumentIssuer, DocumentIssuer)
    OBJECT_ENTRY(CLSID_RetailSettings, RetailSettings)
    OBJECT_ENTRY(CLSID_RetailSettingsStore, RetailSettingsStore)
    OBJECT_ENTRY(CLSID_User, User)
    OBJECT_ENTRY(CLSID_Session, Session)
    OBJECT_ENTRY(CLSID_ShopOperation, ShopOperation)
    OBJECT_ENTRY(CLSID_Party, Party)
    OBJECT_ENTRY(CLSID_PartyAddress, PartyAddress)
    OBJECT_ENTRY(CLSID_PrintLine, PrintLine)
    OBJECT_ENTRY(CLSID_ReportEngine, ReportEngine)
    OBJECT_ENTRY(CLSID_ReportNote, ReportNote)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    // The array is static and END_OBJECT_MAP closes it with an empty entry, so the pointer stays
    // valid and needs no count beside it.
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    // The same id that the classes here give their dispatch bases for the retail interfaces;
    // _IPersistentObject and _IFieldBag are looked up under LIBID_DURVANCELib instead.
    return &LIBID_RETAILLib;
}
