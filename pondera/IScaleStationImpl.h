// IScaleStation: the station's scale, serial port and bit rate.
#pragma once
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

template <class Impl>
class IScaleStationImpl
    : public InterfacePart<IScaleStation, &IID_IScaleStation, &LIBID_PONDERALib, HeldImpl<Impl>> {
public:
    STDMETHOD(get_TheScale)(_IScale** scale)
    {
        return this->Call([&] { *scale = OutObject<_IScale>(this->m_impl->GetScale()); }, scale);
    }
    STDMETHOD(get_ComPort)(BSTR* port)
    {
        return this->Call([&] { *port = OutString(this->m_impl->m_comPort); }, port);
    }
    // Any text is taken; a changed port does not reopen a scale already handed out.
    STDMETHOD(put_ComPort)(BSTR port)
    {
        return this->Call([&] {
            this->m_impl->m_comPort = _bstr_t(port);
            this->m_impl->m_modified = 1;
        });
    }
    STDMETHOD(get_BitPerSecont)(long* rate)
    {
        return this->Call([&] { *rate = this->m_impl->m_bitPerSecont; }, rate);
    }
    STDMETHOD(put_BitPerSecont)(long rate)
    {
        return this->Call([&] {
            this->m_impl->m_bitPerSecont = rate;
            this->m_impl->m_modified = 1;
        });
    }
};
