// A printing device of the shop (the till's tax printer), found by name. Its driver prints a
// document as text into "<output folder>\Printed\<device> <n>.txt" (output folder empty: the
// folder of the shop's main database) and numbers the documents it printed (DeviceCounter).
// Several tills print on one device: a save writes the counter only while the stored one is
// still the value it was read with, as a series' counter is written (DocumentSeries.h).
#pragma once
#include <Devices.h>
#include <DevicesRegistrar.h>
#include "ShopAccessors.h"
#include "ShopObject.h"
#include "ShopStore.h"

const shop::ShopTable& PrintDeviceTable();

class ATL_NO_VTABLE PrintDevice
    : public shop::ShopObject<PrintDevice, _IPrintDevice, &IID__IPrintDevice, &LIBID_DEVICESLib, &CLSID_PrintDevice>,
      public ISupportErrorInfoImpl<&IID__IPrintDevice, &IID__IPersistentObject, &IID__IPersistentState> {
public:
    static constexpr const wchar_t* kClassName = L"PrintDevice";
    static const shop::ShopTable& Table() { return PrintDeviceTable(); }
    PrintDevice() : ShopObject(Table()) { GuardCounter(L"DeviceCounter"); }

    DECLARE_REGISTRY_RESOURCEID(IDR_PrintDevice)
    BEGIN_COM_MAP(PrintDevice)
        COM_INTERFACE_ENTRY(_IPrintDevice)
        COM_INTERFACE_ENTRY_IID(IID__IPersistentObject, _IPrintDevice)
        COM_INTERFACE_ENTRY(_IPersistentState)
        COM_INTERFACE_ENTRY2(IDispatch, _IPrintDevice)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    // The next number of the device's own counter, taken and stored in one transaction.
    long NextNumber();
    std::wstring Folder() const;

    SHOP_GET_TEXT(GetOutputFolder, IID__IPrintDevice, L"OutputFolder")
    SHOP_SET_TEXT(SetOutputFolder, IID__IPrintDevice, L"OutputFolder")
    SHOP_RESERVED(Reserved13, IID__IPrintDevice)
    SHOP_RESERVED(Reserved14, IID__IPrintDevice)
    SHOP_RESERVED(Reserved15, IID__IPrintDevice)
    SHOP_RESERVED(Reserved16, IID__IPrintDevice)
    SHOP_RESERVED(Reserved17, IID__IPrintDevice)
    SHOP_RESERVED(Reserved18, IID__IPrintDevice)
    SHOP_RESERVED(Reserved19, IID__IPrintDevice)
    SHOP_RESERVED(Reserved20, IID__IPrintDevice)
    SHOP_RESERVED(Reserved21, IID__IPrintDevice)
    SHOP_RESERVED(Reserved22, IID__IPrintDevice)
    SHOP_RESERVED(Reserved23, IID__IPrintDevice)
    SHOP_RESERVED(Reserved24, IID__IPrintDevice)
    SHOP_RESERVED(Reserved25, IID__IPrintDevice)
    SHOP_RESERVED(Reserved26, IID__IPrintDevice)
    SHOP_RESERVED(Reserved27, IID__IPrintDevice)
    SHOP_RESERVED(Reserved28, IID__IPrintDevice)
    SHOP_RESERVED(Reserved29, IID__IPrintDevice)
    SHOP_RESERVED(Reserved30, IID__IPrintDevice)
    SHOP_RESERVED(Reserved31, IID__IPrintDevice)
    SHOP_RESERVED(Reserved32, IID__IPrintDevice)
    SHOP_RESERVED(Reserved33, IID__IPrintDevice)
    SHOP_RESERVED(Reserved34, IID__IPrintDevice)
    SHOP_RESERVED(Reserved35, IID__IPrintDevice)
    STDMETHOD(GetDriver)(IUnknown** driver) override;
};

SHOP_STORE_CLASS(PrintDeviceStore, PrintDevice, CLSID_PrintDeviceStore, CLSID_PrintDevice);
