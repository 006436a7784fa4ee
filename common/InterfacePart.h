// The lower layer of every interface implementation of the modules: the dispatch
// implementation of one dual interface over its type library (version 1.0, loaded on first
// use), the object the methods forward to, and the shell each method runs in (ComShell.h).
// Held is the base that holds that object under the name the module's methods use
// (HeldImpl, HeldManager, HeldDialog); the owning class sets it, in its constructor.
#pragma once
#include "ComShell.h"
#include <atlbase.h>
#include <atlcom.h>

template <class Interface, const IID* piid, const GUID* plibid, class Held>
class ATL_NO_VTABLE InterfacePart : public IDispatchImpl<Interface, piid, plibid, 1, 0>, public Held {
protected:
    // Out-parameters are checked and emptied first; nothing escapes the COM frame.
    template <class Body, class... Outs>
    static HRESULT Call(Body&& body, Outs*... outs)
    {
        return ComCall(*piid, body, outs...);
    }
};

// The embedded implementation object of the same COM object; not owned.
template <class Impl>
struct HeldImpl {
    Impl* m_impl = nullptr;
};

// The manager of a factory, which every method of the part forwards to; not owned.
template <class Manager>
struct HeldManager {
    Manager* m_manager = nullptr;
};

// The dialog of a dialog object; not owned by the part.
template <class Dlg>
struct HeldDialog {
    Dlg* m_dlg = nullptr;
};
