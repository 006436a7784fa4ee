// The link between an implementation object (a dialog, a persistent object) and the COM object
// that owns it. The COM class derives from Handler (its last base); the implementation object
// derives from HandledObject and reaches its owner's identity and CLSID through m_handler.
// The link holds no reference: the owner creates the implementation object, sets m_handler
// right after and destroys it in its own destruction, so the Handler always outlives it.
#pragma once

#include <windows.h>
#include <unknwn.h>

class Handler {
public:
    // The owner's identity, without a reference of its own.
    virtual IUnknown* GetUnknown() = 0;
    virtual CLSID GetObjectCLSID() = 0;
    // Kept in third place of the table for compatibility; nothing calls or overrides it.
    virtual long Handle(long arg1, long arg2, long arg3, long arg4);

protected:
    // Both run under the module's own framework state. Not virtual: the COM object is deleted
    // as itself, never through its Handler part.
    Handler();
    ~Handler();
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;
};

class HandledObject {
public:
    HandledObject() : m_handler(NULL) {}

    // The owner's identity: no reference added, the handler not tested.
    IUnknown* GetOwnerUnknown() { return m_handler->GetUnknown(); }

    Handler* m_handler;
};
