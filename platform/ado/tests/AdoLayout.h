// The virtual-table slot of each method, as two headers declare the same interfaces: ours
// (AdoLayoutTest.cpp) and the platform's (AdoLayoutReference.cpp). Compiled apart, since the
// two headers cannot meet in one file.
#pragma once
#include "AdoMethodList.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct MethodSlot {
    std::string method;
    long slot;
};

// A pointer to a virtual member function holds 1 + the byte offset of its slot.
template <class MemberPointer>
long SlotOf(MemberPointer member)
{
    struct {
        std::uintptr_t ptr;
        std::ptrdiff_t adjust;
    } rep;
    static_assert(sizeof(member) == sizeof(rep), "unexpected member pointer layout");
    std::memcpy(&rep, &member, sizeof rep);
    return (rep.ptr & 1) ? static_cast<long>((rep.ptr - 1) / sizeof(void*)) : -1;
}

std::vector<MethodSlot> ReferenceSlots();
