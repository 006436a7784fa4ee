// Spare blocks between result sets: see BlockStock.h.
#include "BlockStock.h"

namespace adosqlite {

namespace {

// A megabyte at most: sixteen blocks of the result sets' largest size.
BlockStock g_shared(64 * 1024, 16);

} // namespace

BlockStock& BlockStock::Shared()
{
    return g_shared;
}

BlockStock::~BlockStock()
{
    while (m_count)
        delete[] m_spare[--m_count];
}

BlockStock::Block BlockStock::Take(size_t bytes)
{
    char* block = nullptr;
    if (bytes == m_blockBytes) {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_count)
            block = m_spare[--m_count];
    }
    return Block(block ? block : new char[bytes], Release{this, bytes});
}

void BlockStock::Release::operator()(char* block) const
{
    if (bytes == stock->m_blockBytes)
        stock->Give(block);
    else
        delete[] block;
}

void BlockStock::Give(char* block)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_count < m_kept) {
            m_spare[m_count++] = block;
            return;
        }
    }
    delete[] block;
}

size_t BlockStock::Spare() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_count;
}

} // namespace adosqlite
