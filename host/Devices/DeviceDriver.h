// The driver of a printing device: Begin, the lines of one document, then Close, which writes
// the document and gives its number. A driver made on its own (not by a device) prints into
// the shop's folder under the name "printer" and numbers nothing (Close gives 0). The test
// switches "DeviceDriver::PrintLine" and "DeviceDriver::Close" make the printer fail.
#pragma once
#include <Devices.h>
#include <DevicesRegistrar.h>
#include <atlbase.h>
#include <atlcom.h>
#include <string>

class PrintDevice;

class ATL_NO_VTABLE DeviceDriver : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<DeviceDriver, &CLSID_DeviceDriver>,
                                   public IDispatchImpl<_IDeviceDriver, &IID__IDeviceDriver, &LIBID_DEVICESLib, 1, 0>,
                                   public ISupportErrorInfoImpl<&IID__IDeviceDriver> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_DeviceDriver)
    BEGIN_COM_MAP(DeviceDriver)
        COM_INTERFACE_ENTRY(_IDeviceDriver)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    void Bind(PrintDevice* device);

    STDMETHOD(Begin)(BSTR title) override;
    STDMETHOD(Reserved2)() override;
    STDMETHOD(Reserved3)() override;
    STDMETHOD(Reserved4)() override;
    STDMETHOD(Reserved5)() override;
    STDMETHOD(Reserved6)() override;
    STDMETHOD(Reserved7)() override;
    STDMETHOD(Reserved8)() override;
    STDMETHOD(Reserved9)() override;
    STDMETHOD(PrintLine)(BSTR name, double quantity, double priceWithVat, long kind, double discountPercent,
                         double discountWithVat, BSTR comment, long* result) override;
    STDMETHOD(PrintText)(BSTR text) override;
    STDMETHOD(Close)(long option, long* number) override;
    STDMETHOD(GetLastFile)(BSTR* path) override;

private:
    CComPtr<IUnknown> m_deviceHold;
    PrintDevice* m_device = nullptr;
    std::wstring m_text;
    double m_total = 0.0;
    long m_lines = 0;
    std::wstring m_lastFile;
};
