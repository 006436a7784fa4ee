// Database values to VARIANTs: see CellVariant.h.
#include "CellVariant.h"
#include "Utf8.h"
#include <climits>
#include <cstring>

namespace adosqlite {

namespace {

// Bytes of UTF-8 decoded on the stack; longer texts are rare (notes, descriptions).
constexpr size_t kShortText = 512;

} // namespace

HRESULT CellToVariant(const ResultSet& rows, size_t column, VARIANT* out)
{
    const CellValue& cell = rows.Cell(column);
    switch (cell.type) {
    case CellValue::Type::Null:
        V_VT(out) = VT_NULL;
        return S_OK;
    case CellValue::Type::Integer:
        if (cell.integer >= LONG_MIN && cell.integer <= LONG_MAX) {
            V_VT(out) = VT_I4;
            V_I4(out) = static_cast<LONG>(cell.integer);
        } else {
            V_VT(out) = VT_I8;
            V_I8(out) = cell.integer;
        }
        return S_OK;
    case CellValue::Type::Real:
        V_VT(out) = VT_R8;
        V_R8(out) = cell.real;
        return S_OK;
    case CellValue::Type::Text: {
        const char* bytes = rows.Bytes(cell);
        BSTR s;
        // A short text is decoded once, onto the stack, and copied into its string; a long
        // one is measured first and decoded in place.
        if (cell.size <= kShortText) {
            wchar_t decoded[kShortText];
            s = SysAllocStringLen(decoded, static_cast<UINT>(DecodeUtf8(bytes, cell.size, decoded)));
        } else {
            s = SysAllocStringLen(nullptr, static_cast<UINT>(Utf16Length(bytes, cell.size)));
            if (s)
                DecodeUtf8(bytes, cell.size, s);
        }
        if (!s)
            return E_OUTOFMEMORY;
        V_VT(out) = VT_BSTR;
        V_BSTR(out) = s;
        return S_OK;
    }
    case CellValue::Type::Blob: {
        SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, cell.size);
        if (!a)
            return E_OUTOFMEMORY;
        if (cell.size)
            std::memcpy(a->pvData, rows.Bytes(cell), cell.size);
        V_VT(out) = VT_ARRAY | VT_UI1;
        V_ARRAY(out) = a;
        return S_OK;
    }
    }
    return E_UNEXPECTED;
}

} // namespace adosqlite
