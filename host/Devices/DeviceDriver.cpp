// The print device's table, number counter and output folder, and the driver that gathers
// one document's lines and writes it as a numbered text file on Close.
#include "DeviceDriver.h"
#include "ComOut.h"
#include "Money.h"
#include "PrintDevice.h"
#include "ShopFiles.h"
#include "ShopSwitches.h"
#include "ShopTransaction.h"

using namespace host;
using namespace shop;

namespace {

std::wstring Amount(double value)
{
    wchar_t buf[64];
    swprintf(buf, 64, L"%.2f", value);  // C locale: the printed document reads the same everywhere
    return buf;
}

// Quantities keep three decimals where amounts keep two: 1.25 prints as "1.250".
std::wstring Quantity(double value)
{
    wchar_t buf[64];
    swprintf(buf, 64, L"%.3f", value);
    return buf;
}

} // namespace

const ShopTable& PrintDeviceTable()
{
    // Built on the first call, so the table is ready whenever the first PrintDevice hands it to
    // its base class.
    static const ShopTable t = {L"PrintDevice", &CLSID_PrintDeviceStore,
                                {{L"OutputFolder", ColumnKind::Text}, {L"DeviceCounter", ColumnKind::Number}}};
    return t;
}

// Read and written under the transaction's write lock, so that two tills printing at once
// cannot both take one number. A number not stored is not kept: a later save of the device
// writes the counter it read.
long PrintDevice::NextNumber()
{
    ShopTransaction transaction;
    ShopRecord::Reload();
    // With 41 stored, 42 is saved, committed and returned. If any step fails, the record goes back
    // to 41 and the error travels on to the caller.
    const long read = Long(L"DeviceCounter");
    try {
        Put(L"DeviceCounter", _variant_t(read + 1));
        ShopRecord::Save();
        transaction.Commit();
    } catch (...) {
        Put(L"DeviceCounter", _variant_t(read));
        throw;
    }
    return read + 1;
}

std::wstring PrintDevice::Folder() const
{
    std::wstring folder = Text(L"OutputFolder");
    return folder.empty() ? ShopFolder() : folder;
}

STDMETHODIMP PrintDevice::GetDriver(IUnknown** driver)
{
    return ShopCall(Where(L"GetDriver").c_str(), IID__IPrintDevice, [&] {
        CheckOut(driver);
        *driver = nullptr;
        // A newly created ATL object has a reference count of zero. The hold below takes the first
        // reference, so the driver survives Bind and is released if a later step throws.
        CComObject<DeviceDriver>* made = nullptr;
        HRESULT hr = CComObject<DeviceDriver>::CreateInstance(&made);
        if (FAILED(hr))
            Fail(hr, L"The driver cannot be made");
        CComPtr<IUnknown> hold(made->GetUnknown());
        made->Bind(this);
        PutInterface(driver, hold);
    });
}

// NextNumber and Folder are not on the COM interface, so the driver calls them through the plain
// pointer. That pointer is valid only because m_deviceHold keeps the device alive; the two must be
// set together.
void DeviceDriver::Bind(PrintDevice* device)
{
    m_device = device;
    m_deviceHold = device->GetUnknown();
}

// Starting a document drops the lines of one not yet closed. The path of the last written file is
// kept.
STDMETHODIMP DeviceDriver::Begin(BSTR title)
{
    return ShopCall(L"DeviceDriver::Begin", IID__IDeviceDriver, [&] {
        m_text = FromBstr(title) + L"\r\n";
        m_total = 0.0;
        m_lines = 0;
    });
}

STDMETHODIMP DeviceDriver::PrintLine(BSTR name, double quantity, double priceWithVat, long kind, double discountPercent,
                                     double discountWithVat, BSTR comment, long* result)
{
    return ShopCall(L"DeviceDriver::PrintLine", IID__IDeviceDriver, [&] {
        CheckOut(result);
        // The percentage comes off first, then the fixed discount: 2 x 5.00 with 10 % and 0.50 off
        // is 10.00, then 9.00, then 8.50. Rounding each line makes the total the sum of the
        // amounts as printed.
        double amount = RoundCents(quantity * priceWithVat * (1.0 - discountPercent / 100.0) - discountWithVat);
        m_text += FromBstr(name) + L"  " + Quantity(quantity) + L" x " + Amount(priceWithVat) + L" = " + Amount(amount);
        if (kind != 1)
            m_text += L"  (kind " + std::to_wstring(kind) + L")";
        if (discountPercent != 0.0 || discountWithVat != 0.0)
            m_text += L"  discount " + Amount(discountPercent) + L"% " + Amount(discountWithVat);
        std::wstring note = FromBstr(comment);
        if (!note.empty())
            m_text += L"  " + note;
        m_text += L"\r\n";
        // Only lines with an amount add to the total and the line count; PrintText changes
        // neither. The result is the line's position, starting at 1.
        m_total += amount;
        *result = ++m_lines;
    });
}

STDMETHODIMP DeviceDriver::PrintText(BSTR text)
{
    return ShopCall(L"DeviceDriver::PrintText", IID__IDeviceDriver, [&] { m_text += FromBstr(text) + L"\r\n"; });
}

STDMETHODIMP DeviceDriver::Close(long, long* number)
{
    return ShopCall(L"DeviceDriver::Close", IID__IDeviceDriver, [&] {
        CheckOut(number);
        // The number is part of the printed text, so it is taken before the file is written.
        // Without a device it stays 0 and the number line is left out.
        long n = m_device ? m_device->NextNumber() : 0;
        // The closing lines go into a copy, so a failure before the clearing below leaves the
        // gathered lines as they were and Close can be called again. The sum is rounded once more
        // because adding binary fractions can drift.
        std::wstring text = m_text + L"ΣΥΝΟΛΟ " + Amount(RoundCents(m_total)) + L"\r\n";
        if (n)
            text += L"Αρ. " + std::to_wstring(n) + L"\r\n";
        m_lastFile = WriteNumberedText(m_device ? m_device->Folder() : ShopFolder(), L"Printed",
                                       m_device ? m_device->Name() : L"printer", text);
        m_text.clear();
        m_total = 0.0;
        m_lines = 0;
        *number = n;
    });
}

// Empty until a Close has succeeded; after that it gives the latest file, even while a new
// document is being gathered.
STDMETHODIMP DeviceDriver::GetLastFile(BSTR* path)
{
    return ShopCall(L"DeviceDriver::GetLastFile", IID__IDeviceDriver, [&] { PutBstr(path, m_lastFile); });
}

// The method's name also becomes part of the label given to ShopCall, so Reserved2 reports as
// "DeviceDriver::Reserved2". The interface declares these methods, so the class must define them
// to be created at all.
#define DRIVER_RESERVED(Method) \
    STDMETHODIMP DeviceDriver::Method() { return ShopCall(L"DeviceDriver::" #Method, IID__IDeviceDriver, [] { NotImplemented(); }); }
DRIVER_RESERVED(Reserved2)
DRIVER_RESERVED(Reserved3)
DRIVER_RESERVED(Reserved4)
DRIVER_RESERVED(Reserved5)
DRIVER_RESERVED(Reserved6)
DRIVER_RESERVED(Reserved7)
DRIVER_RESERVED(Reserved8)
DRIVER_RESERVED(Reserved9)
#undef DRIVER_RESERVED
