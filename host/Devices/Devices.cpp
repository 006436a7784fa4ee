// Devices.dll, the host's devices at the till: the scale driver, the customer pole display,
// the printing devices and their drivers, and the DEVICESLib type library.
#include "AtlServerExports.h"
#include "CustomerDisplay.h"
#include "DeviceDriver.h"
#include "PrintDevice.h"
#include "ScaleDriver.h"

BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_ScaleDriver, ScaleDriver)
    OBJECT_ENTRY(CLSID_CustomerDisplay, CustomerDisplay)
    OBJECT_ENTRY(CLSID_PrintDevice, PrintDevice)
    OBJECT_ENTRY(CLSID_PrintDeviceStore, PrintDeviceStore)
    OBJECT_ENTRY(CLSID_DeviceDriver, DeviceDriver)
END_OBJECT_MAP()

_ATL_OBJMAP_ENTRY* AtlServerObjectMap()
{
    return ObjectMap;
}

const GUID* AtlServerLibId()
{
    return &LIBID_DEVICESLib;
}
