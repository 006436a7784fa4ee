// A reference on a dialog's owning COM object for the span of a handler. A modal loop inside
// the handler, or an unsubscription, may let go of the owner's last other reference, which
// would delete the dialog under the handler. Declared first, so that it is let go last;
// nothing of the dialog may be touched after.
#pragma once
#include <Handler.h>

class OwnerHold {
public:
    explicit OwnerHold(HandledObject& owned) : m_owner(owned.m_handler ? owned.m_handler->GetUnknown() : nullptr)
    {
        if (m_owner)
            m_owner->AddRef();
    }
    ~OwnerHold()
    {
        if (m_owner)
            m_owner->Release();
    }
    OwnerHold(const OwnerHold&) = delete;
    OwnerHold& operator=(const OwnerHold&) = delete;

private:
    IUnknown* m_owner;
};
