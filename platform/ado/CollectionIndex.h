// The Index argument of a collection's Item: an ordinal (any number type, from 0) or a name,
// also when passed by reference.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>

class CollectionIndex {
public:
    explicit CollectionIndex(const VARIANT& index);

    bool IsOrdinal() const { return m_kind == Kind::Ordinal; }
    bool IsName() const { return m_kind == Kind::Name; }
    long Ordinal() const { return m_ordinal; }
    const std::wstring& Name() const { return m_name; }

private:
    enum class Kind { Ordinal, Name, Invalid };
    Kind m_kind = Kind::Invalid;
    long m_ordinal = -1;
    std::wstring m_name;
};
