// The block is a named, pagefile-backed mapping whose name holds the process id, so every
// module of this process opens the same memory and other processes open their own. The
// first module to ask creates it (zero-filled); the view stays mapped while the module lives.
#include "AfxProcessBlock.h"
#include <cstdio>

namespace {

AFX_PROCESS_BLOCK* g_block = nullptr;
HANDLE g_mapping = nullptr;
volatile LONG g_state = 0;      // 0 not mapped, 1 mapping, 2 mapped (or failed), 3 released

void MapBlock()
{
    char name[64];
    snprintf(name, sizeof name, "AfxProcessBlock.%lu", GetCurrentProcessId());
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(AFX_PROCESS_BLOCK), name);
    if (!mapping)
        return;
    void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(AFX_PROCESS_BLOCK));
    if (!view) {
        CloseHandle(mapping);
        return;
    }
    g_mapping = mapping;
    g_block = static_cast<AFX_PROCESS_BLOCK*>(view);
}

} // namespace

AFX_PROCESS_BLOCK* AfxGetProcessBlock()
{
    if (g_state == 2)
        return g_block;
    if (InterlockedCompareExchange(&g_state, 1, 0) == 0) {
        DWORD lastError = GetLastError();
        MapBlock();
        SetLastError(lastError);
        InterlockedExchange(&g_state, 2);
    } else {
        while (g_state == 1)
            Sleep(0);
    }
    return g_state == 2 ? g_block : nullptr;
}

void AfxTermProcessBlock()
{
    if (InterlockedExchange(&g_state, 3) != 2)
        return;
    if (g_block)
        UnmapViewOfFile(g_block);
    if (g_mapping)
        CloseHandle(g_mapping);
    g_block = nullptr;
    g_mapping = nullptr;
}

AfxProcessBlockLock::AfxProcessBlockLock(AFX_PROCESS_BLOCK* pBlock) : m_pBlock(pBlock)
{
    if (m_pBlock)
        while (InterlockedCompareExchange(&m_pBlock->m_lock, 1, 0) != 0)
            Sleep(0);
}

AfxProcessBlockLock::~AfxProcessBlockLock()
{
    if (m_pBlock)
        InterlockedExchange(&m_pBlock->m_lock, 0);
}
