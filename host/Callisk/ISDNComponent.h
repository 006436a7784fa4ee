// The ISDN component: one object per process (a singleton class object), so the host's shell
// that rings the line and every dialog subscribed to it meet on the same object. Events go to
// every subscriber through its own table for _ISDNEvents, on the calling (user-interface)
// thread; a subscriber that fails does not stop the others and is journaled.
// Test switch (read on every Advise, so a test may set it for another process):
// HKEY_CURRENT_USER\Software\ToskelSoftware\Parvanel\Callisk, DWORD "AdviseResult" = the
// HRESULT that subscribing fails with (absent or 0: subscribing works).
#pragma once
#include <atlbase.h>
#include <atlcom.h>
#include <Callisk.h>
#include <CalliskRegistrar.h>
#include <string>

namespace callisk {

inline constexpr wchar_t kSwitchesKey[] = L"Software\\ToskelSoftware\\Parvanel\\Callisk";
inline constexpr wchar_t kAdviseResult[] = L"AdviseResult";

HRESULT AdviseResult();

} // namespace callisk

class ATL_NO_VTABLE ISDNComponent : public CComObjectRootEx<CComSingleThreadModel>,
                                    public CComCoClass<ISDNComponent, &CLSID_ISDNComponent>,
                                    public ISupportErrorInfoImpl<&IID__ISDNControl, &IID__ISDNLine>,
                                    public IDispatchImpl<_ISDNControl, &IID__ISDNControl, &LIBID_CALLISKLib, 1, 0>,
                                    public IDispatchImpl<_ISDNLine, &IID__ISDNLine, &LIBID_CALLISKLib, 1, 0>,
                                    public IConnectionPointContainerImpl<ISDNComponent>,
                                    public IConnectionPointImpl<ISDNComponent, &IID__ISDNEvents> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_ISDNComponent)
    DECLARE_CLASSFACTORY_SINGLETON(ISDNComponent)

    BEGIN_COM_MAP(ISDNComponent)
        COM_INTERFACE_ENTRY(_ISDNControl)
        COM_INTERFACE_ENTRY(_ISDNLine)
        COM_INTERFACE_ENTRY2(IDispatch, _ISDNControl)
        COM_INTERFACE_ENTRY(ISupportErrorInfo)
        COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()
    BEGIN_CONNECTION_POINT_MAP(ISDNComponent)
        CONNECTION_POINT_ENTRY(IID__ISDNEvents)
    END_CONNECTION_POINT_MAP()

    // The connection point's Advise, with the test switch in front.
    STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) override;

    // _ISDNControl
    STDMETHOD(Reserved1)() override;
    STDMETHOD(Reserved2)() override;
    STDMETHOD(ShowPhone)() override;

    // _ISDNLine
    STDMETHOD(RingIn)(BSTR callerText, BSTR callerNumber, long* delivered) override;
    STDMETHOD(HangUp)(long* delivered) override;
    STDMETHOD(GetSubscriberCount)(long* count) override;
    STDMETHOD(GetCallerText)(BSTR* callerText) override;
    STDMETHOD(GetPhoneShownCount)(long* count) override;

private:
    typedef IConnectionPointImpl<ISDNComponent, &IID__ISDNEvents> EventPoint;
    enum Event { Incoming, Ended };
    long Fire(Event event);

    bool m_inCall = false;
    std::wstring m_callerText;
    std::wstring m_callerNumber;
    long m_phoneShown = 0;
};
