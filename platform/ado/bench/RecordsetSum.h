// Reading every field of every row of a recordset, as both halves of ado_benchmark time it:
// the sum of what was read lets the run check that the provider and the raw API saw the same rows.
#pragma once
#include "AdoInterfaces_ptr.h"

inline long long SumOfAllFields(const _RecordsetPtr& rs)
{
    long long sum = 0;
    FieldsPtr fields = rs->get_Fields();
    const long count = fields->get_Count();
    for (; rs->get_EOF() == VARIANT_FALSE; rs->MoveNext()) {
        for (long i = 0; i < count; ++i) {
            _variant_t v = fields->get_Item(_variant_t(i))->get_Value();
            switch (V_VT(&v)) {
            case VT_I4: sum += V_I4(&v); break;
            case VT_R8: sum += static_cast<long long>(V_R8(&v)); break;
            case VT_BSTR: sum += V_BSTR(&v) != nullptr; break;
            default: break;
            }
        }
    }
    return sum;
}
