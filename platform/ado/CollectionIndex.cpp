// Reading a collection index: see CollectionIndex.h.
#include "CollectionIndex.h"

CollectionIndex::CollectionIndex(const VARIANT& index)
{
    // The common forms first, without a copy: reading fields by ordinal in a loop is hot.
    if (V_VT(&index) == VT_I4 || V_VT(&index) == VT_I2) {
        m_kind = Kind::Ordinal;
        m_ordinal = V_VT(&index) == VT_I4 ? V_I4(&index) : V_I2(&index);
        return;
    }
    VARIANT v;
    VariantInit(&v);
    if (FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(&index))))
        return;
    switch (V_VT(&v)) {
    case VT_BSTR:
        m_kind = Kind::Name;
        m_name.assign(V_BSTR(&v) ? V_BSTR(&v) : L"", SysStringLen(V_BSTR(&v)));
        break;
    case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_INT:
    case VT_UI1: case VT_UI2: case VT_UI4: case VT_UI8: case VT_UINT:
    case VT_R4: case VT_R8: case VT_DECIMAL:
        if (SUCCEEDED(VariantChangeType(&v, &v, 0, VT_I4))) {
            m_kind = Kind::Ordinal;
            m_ordinal = V_I4(&v);
        }
        break;
    default:
        break;
    }
    VariantClear(&v);
}
