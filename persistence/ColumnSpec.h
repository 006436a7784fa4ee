// One extra column of a persistent class, as the class defined it: the SQL type text before
// the database registry translates it, and the size (length of a character column, else 0).
#pragma once
#include <comutil.h>

struct ColumnSpec {
    _bstr_t m_type;
    long m_size;

    ColumnSpec() : m_size(0) {}
    ColumnSpec(const _bstr_t& type, long size) : m_type(type), m_size(size) {}
};
