// Map from a Win32 handle to the framework object that wraps it. Permanent entries belong to
// objects their owners made (a dialog, a member control); temporary ones are made on demand by
// FromHandle for handles nobody wrapped, and are deleted together at idle time, when no
// message of this module is being handled, so a pointer returned mid-message stays valid.
#pragma once

#include <windows.h>
#include <unordered_map>

template <typename T, typename H>
class CHandleMap {
public:
    CHandleMap() = default;
    ~CHandleMap() { DeleteTemp(); }
    CHandleMap(const CHandleMap&) = delete;
    CHandleMap& operator=(const CHandleMap&) = delete;

    T* LookupPermanent(H h) const
    {
        auto it = m_permanent.find(h);
        return it == m_permanent.end() ? nullptr : it->second;
    }
    T* LookupTemporary(H h) const
    {
        auto it = m_temporary.find(h);
        return it == m_temporary.end() ? nullptr : it->second;
    }
    void SetPermanent(H h, T* p) { m_permanent[h] = p; }
    void RemovePermanent(H h, T* p)
    {
        auto it = m_permanent.find(h);
        if (it != m_permanent.end() && it->second == p)
            m_permanent.erase(it);
    }

    // The permanent object, else a temporary one (made with new T and given the handle).
    T* FromHandle(H h)
    {
        if (!h)
            return nullptr;
        if (T* p = LookupPermanent(h))
            return p;
        if (T* p = LookupTemporary(h))
            return p;
        T* p = new T;
        T::AttachTemporary(p, h);
        m_temporary[h] = p;
        return p;
    }

    void DeleteTemp()
    {
        std::unordered_map<H, T*> temps;
        temps.swap(m_temporary);
        for (auto& entry : temps) {
            T::DetachTemporary(entry.second);
            delete entry.second;
        }
    }

    size_t TemporaryCount() const { return m_temporary.size(); }
    // The permanent handles that still answer alive(h).
    template <typename Alive>
    size_t CountPermanent(Alive alive) const
    {
        size_t n = 0;
        for (const auto& entry : m_permanent)
            n += alive(entry.first) ? 1 : 0;
        return n;
    }

private:
    std::unordered_map<H, T*> m_permanent;
    std::unordered_map<H, T*> m_temporary;
};
