// Thread models and critical sections. A class picks its model once; what its reference
// count and its locks cost follows from it: plain counts for apartment objects, interlocked
// counts and real critical sections for what any thread may call (class objects, the module).
#pragma once

#include <windows.h>

class CComCriticalSection {
public:
    void Lock() { EnterCriticalSection(&m_sec); }
    void Unlock() { LeaveCriticalSection(&m_sec); }
    void Init() { InitializeCriticalSection(&m_sec); }
    void Term() { DeleteCriticalSection(&m_sec); }

    CRITICAL_SECTION m_sec;
};

class CComAutoCriticalSection : public CComCriticalSection {
public:
    CComAutoCriticalSection() { Init(); }
    ~CComAutoCriticalSection() { Term(); }
    CComAutoCriticalSection(const CComAutoCriticalSection&) = delete;
    CComAutoCriticalSection& operator=(const CComAutoCriticalSection&) = delete;
};

class CComFakeCriticalSection {
public:
    void Lock() {}
    void Unlock() {}
    void Init() {}
    void Term() {}
};

// Holds a lock for one scope, so that no return path forgets to leave it.
template <class CS>
class CComCritSecLock {
public:
    explicit CComCritSecLock(CS& cs) : m_cs(cs) { m_cs.Lock(); }
    ~CComCritSecLock() { m_cs.Unlock(); }
    CComCritSecLock(const CComCritSecLock&) = delete;
    CComCritSecLock& operator=(const CComCritSecLock&) = delete;

private:
    CS& m_cs;
};

class CComSingleThreadModel {
public:
    static ULONG WINAPI Increment(LPLONG p) { return static_cast<ULONG>(++(*p)); }
    static ULONG WINAPI Decrement(LPLONG p) { return static_cast<ULONG>(--(*p)); }
    typedef CComFakeCriticalSection AutoCriticalSection;
    typedef CComFakeCriticalSection CriticalSection;
    typedef CComSingleThreadModel ThreadModelNoCS;
};

class CComMultiThreadModelNoCS {
public:
    static ULONG WINAPI Increment(LPLONG p) { return static_cast<ULONG>(InterlockedIncrement(p)); }
    static ULONG WINAPI Decrement(LPLONG p) { return static_cast<ULONG>(InterlockedDecrement(p)); }
    typedef CComFakeCriticalSection AutoCriticalSection;
    typedef CComFakeCriticalSection CriticalSection;
    typedef CComMultiThreadModelNoCS ThreadModelNoCS;
};

class CComMultiThreadModel {
public:
    static ULONG WINAPI Increment(LPLONG p) { return static_cast<ULONG>(InterlockedIncrement(p)); }
    static ULONG WINAPI Decrement(LPLONG p) { return static_cast<ULONG>(InterlockedDecrement(p)); }
    typedef CComAutoCriticalSection AutoCriticalSection;
    typedef CComCriticalSection CriticalSection;
    typedef CComMultiThreadModelNoCS ThreadModelNoCS;
};

// Objects live in the host's single-threaded apartment; class objects and the module may be
// reached from any thread.
typedef CComSingleThreadModel CComObjectThreadModel;
typedef CComMultiThreadModel CComGlobalsThreadModel;
