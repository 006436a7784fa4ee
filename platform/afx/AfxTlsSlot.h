// A TLS slot of this module's copy of the framework: allocated by the first thread that needs
// it (a racing loser frees its own), freed once at unload and never handed out after that.
#pragma once

#include <windows.h>

struct AfxTlsSlot {
    // The slot index; TLS_OUT_OF_INDEXES when there is none (and create is false) or after Free.
    DWORD Get(bool create)
    {
        LONG v = m_value;
        if (v > 0)
            return static_cast<DWORD>(v - 1);
        if (v < 0 || !create)
            return TLS_OUT_OF_INDEXES;
        DWORD index = TlsAlloc();
        if (index == TLS_OUT_OF_INDEXES)
            return index;
        LONG prev = InterlockedCompareExchange(&m_value, static_cast<LONG>(index) + 1, 0);
        if (prev == 0)
            return index;
        TlsFree(index);
        return prev > 0 ? static_cast<DWORD>(prev - 1) : TLS_OUT_OF_INDEXES;
    }

    void Free()
    {
        LONG v = InterlockedExchange(&m_value, -1);
        if (v > 0)
            TlsFree(static_cast<DWORD>(v - 1));
    }

    // Slot index + 1; 0 none yet; -1 after unload. No initialiser: a namespace-scope object
    // is zero before any constructor of the module runs, and must stay so.
    volatile LONG m_value;
};
