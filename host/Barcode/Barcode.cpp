// Barcode.dll, the host's barcode component: the till's scanner, the barcode settings and
// the label decoders, and the BARCODELib type library.
#include "AtlServerExports.h"
#include "BarcodeDecoder.h"
#include "BarcodeSettings.h"
#include "BarcodeSource.h"

const shop::ShopTable& BarcodeSettingsTable()
{
    static const shop::ShopTable t = {L"BarcodeSettings", &CLSID_BarcodeSettings, {}};
    return t;
}

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_BarcodeSource, BarcodeSource)
    OBJECT_ENTRY(CLSID_BarcodeSettings, BarcodeSettings)
    OBJECT_ENTRY(CLSID_BarcodeDecoder, BarcodeDecoder)
    OBJECT_ENTRY(CLSID_DecoderStore, DecoderStore)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_BARCODELib;
}
