// The shared change count of a registry key: a named page of the session holding one LONG.
#include "KeyChangeCount.h"
#include <string>

namespace host {

// The page's name is the key's path (backslashes name namespaces, so they become slashes); the
// page goes when no process holds it, and a reader holds it for as long as it reads.
KeyChangeCount::KeyChangeCount(const wchar_t* keyPath)
{
    std::wstring name = L"KeyChangeCount:";
    for (const wchar_t* c = keyPath; *c; ++c)
        name += *c == L'\\' ? L'/' : *c;
    m_page = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(LONG), name.c_str());
    if (!m_page)
        return;
    m_count = static_cast<volatile LONG*>(MapViewOfFile(m_page, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(LONG)));
    if (!m_count) {
        CloseHandle(m_page);
        m_page = nullptr;
    }
}

KeyChangeCount::~KeyChangeCount()
{
    if (m_count)
        UnmapViewOfFile(const_cast<LONG*>(m_count));
    if (m_page)
        CloseHandle(m_page);
}

LONG KeyChangeCount::Read() const
{
    return m_count ? InterlockedCompareExchange(m_count, 0, 0) : 0;
}

void KeyChangeCount::Add()
{
    if (m_count)
        InterlockedIncrement(m_count);
}

} // namespace host
