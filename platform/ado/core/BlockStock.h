// Spare memory blocks of one size, kept between result sets. Under Wine, the largest blocks a
// long read takes are the last the heap hands out and, freed together, leave the heap's end
// free: the heap gives those pages back to the system, and the next long read maps them and
// faults them in again, which costs as much as reading the rows. Blocks kept here stay mapped.
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>

namespace adosqlite {

class BlockStock {
public:
    // Gives blocks of `blockBytes` and keeps at most `kept` of them spare.
    BlockStock(size_t blockBytes, size_t kept) : m_blockBytes(blockBytes), m_kept(kept < kMax ? kept : kMax) {}
    ~BlockStock();
    BlockStock(const BlockStock&) = delete;
    BlockStock& operator=(const BlockStock&) = delete;

    // Returns its block to the stock when the block has the stock's size, to the heap otherwise.
    struct Release {
        BlockStock* stock;
        size_t bytes;
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char[], Release>;

    // A block of `bytes`: a spare one when it has the stock's size and one is kept.
    Block Take(size_t bytes);

    size_t BlockBytes() const { return m_blockBytes; }
    size_t Spare() const;

    // The stock the result sets share.
    static BlockStock& Shared();

private:
    static constexpr size_t kMax = 16;
    void Give(char* block);

    const size_t m_blockBytes;
    const size_t m_kept;
    mutable std::mutex m_lock;
    char* m_spare[kMax] = {};
    size_t m_count = 0;
};

} // namespace adosqlite
