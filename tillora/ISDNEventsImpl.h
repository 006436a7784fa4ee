// _ISDNEvents of a dialog object: the ISDN component's call events, to which the dialog
// subscribes its owner while its window exists. A null text is empty.
#pragma once
#include "DialogInterfaceDLG.h"
#include <Callisk.h>

template <class CoX, class XDlg, class Interface, const IID* piid, const GUID* plibid>
using ISDNEventsDLG = DialogInterfaceDLG<CoX, XDlg, Interface, piid, plibid>;

template <class CoX, class XDlg, const GUID* plibid>
class ATL_NO_VTABLE ISDNEventsImpl : public ISDNEventsDLG<CoX, XDlg, _ISDNEvents, &IID__ISDNEvents, plibid> {
public:
    STDMETHOD(OnCallEnded)(long line, BSTR callerText, long kind, BSTR callerNumber, BSTR calledNumber)
    {
        return this->Call([&] {
            this->m_dlg->OnCallEnded(line, _bstr_t(callerText), kind, _bstr_t(callerNumber), _bstr_t(calledNumber));
        });
    }
    STDMETHOD(OnIncomingCall)(long line, BSTR callerText, long kind, BSTR callerNumber, BSTR calledNumber)
    {
        return this->Call([&] {
            this->m_dlg->OnIncomingCall(line, _bstr_t(callerText), kind, _bstr_t(callerNumber),
                                        _bstr_t(calledNumber));
        });
    }
};
