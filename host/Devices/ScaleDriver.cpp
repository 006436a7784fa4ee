// The scale driver's methods: port and open state per object, the weight itself in the
// counter state shared by all processes.
#include "ScaleDriver.h"
#include "ComOut.h"
#include "CounterState.h"
#include "ShopSwitches.h"
#include <cmath>

using namespace host;
using shop::ShopCall;

// Keeps a port name and an open flag in each driver object. A caller sets a port, opens the driver
// and then reads the weight; setting a port again closes it. SetWeight needs neither port nor
// opening, and the weight it stores is what GetWeight reads, even through another driver object.
STDMETHODIMP ScaleDriver::GetPort(BSTR* port)
{
    return ShopCall(L"ScaleDriver::GetPort", IID__IScaleDriver, [&] { PutBstr(port, m_port); });
}

STDMETHODIMP ScaleDriver::SetPort(BSTR port)
{
    return ShopCall(L"ScaleDriver::SetPort", IID__IScaleDriver, [&] {
        m_port = FromBstr(port);
        m_open = false;
    });
}

STDMETHODIMP ScaleDriver::Open()
{
    return ShopCall(L"ScaleDriver::Open", IID__IScaleDriver, [&] {
        if (m_port.empty())
            Fail(E_INVALIDARG, L"The scale has no port to open");
        m_open = true;
        Journal::Note(L"scale open on " + m_port);
    });
}

STDMETHODIMP ScaleDriver::Close()
{
    return ShopCall(L"ScaleDriver::Close", IID__IScaleDriver, [&] { m_open = false; });
}

STDMETHODIMP ScaleDriver::GetWeight(double* kilograms)
{
    return ShopCall(L"ScaleDriver::GetWeight", IID__IScaleDriver, [&] {
        CheckOut(kilograms);
        if (!m_open)
            Fail(E_UNEXPECTED, L"The scale is not open");
        *kilograms = devices::ScaleGrams() / 1000.0;
    });
}

STDMETHODIMP ScaleDriver::SetWeight(double kilograms)
{
    return ShopCall(L"ScaleDriver::SetWeight", IID__IScaleDriver, [&] {
        // Written as a negated range so that NaN, which fails both comparisons, is refused as
        // well.
        if (!(kilograms >= 0.0 && kilograms <= 1000.0))
            Fail(E_INVALIDARG, L"A scale weighs from 0 to 1000 kg");
        // The weight is kept in whole grams, rounded to the nearest: 1.2346 kg is stored as 1235
        // and read back as 1.235.
        devices::SetScaleGrams(static_cast<long>(std::lround(kilograms * 1000.0)));
    });
}
