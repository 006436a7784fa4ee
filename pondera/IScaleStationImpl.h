// IScaleStation: the station's scale, serial port and bit rate.
#pragma once
#include "ComShell.h"
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Impl>
class IScaleStationImpl
    : public IDispatchImpl<IScaleStation, &IID_IScaleStation, &LIBID_PONDERALib, 1, 0> {
public:
    IScaleStationImpl() : m_impl(nullptr) {}

    STDMETHOD(get_TheScale)(_IScale** scale)
    {
        return Call([&] { *scale = OutObject<_IScale>(m_impl->GetScale()); }, scale);
    }
    STDMETHOD(get_ComPort)(BSTR* port)
    {
        return Call([&] { *port = OutString(m_impl->m_comPort); }, port);
    }
    // Any text is taken; a changed port does not reopen a scale already handed out.
    STDMETHOD(put_ComPort)(BSTR port)
    {
        return Call([&] {
            m_impl->m_comPort = _bstr_t(port);
            m_impl->m_modified = 1;
        });
    }
    STDMETHOD(get_BitPerSecont)(long* rate)
    {
        return Call([&] { *rate = m_impl->m_bitPerSecont; }, rate);
    }
    STDMETHOD(put_BitPerSecont)(long rate)
    {
        return Call([&] {
            m_impl->m_bitPerSecont = rate;
            m_impl->m_modified = 1;
        });
    }

    Impl* m_impl;

private:
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(IID_IScaleStation, body, outs...);
    }
};
