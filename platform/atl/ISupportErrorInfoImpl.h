// ISupportErrorInfo over a fixed list of interfaces: a caller may read the thread's error
// information after a failed call on any of them.
#pragma once

#include "CComObjectRoot.h"

#include <oaidl.h>

template <const IID*... piids>
class ATL_NO_VTABLE ISupportErrorInfoImpl : public ISupportErrorInfo {
public:
    STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid)
    {
        bool listed = (... || (InlineIsEqualGUID(riid, *piids) != 0));
        return listed ? S_OK : S_FALSE;
    }
};
