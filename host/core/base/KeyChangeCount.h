// A count of the changes to one key of the current user's registry, shared by the processes of
// the session through a named page. A cache that is asked on every call compares it with the
// count it read the key at: a plain read of memory, where polling a registry change
// notification costs a round trip to the system each time. It works only for a key whose
// writers all add to the count after each write.
#pragma once
#include <windows.h>

namespace host {

class KeyChangeCount {
public:
    explicit KeyChangeCount(const wchar_t* keyPath);
    ~KeyChangeCount();
    KeyChangeCount(const KeyChangeCount&) = delete;
    KeyChangeCount& operator=(const KeyChangeCount&) = delete;

    // False when the page could not be had: the count then always reads 0 and tells nothing.
    bool Shared() const { return m_count != nullptr; }
    LONG Read() const;
    // After each write of the key.
    void Add();

private:
    HANDLE m_page = nullptr;
    volatile LONG* m_count = nullptr;
};

} // namespace host
