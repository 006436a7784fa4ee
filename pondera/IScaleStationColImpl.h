// IScaleStationCol: the collection's own interface, without members.
#pragma once
#include "PonderaInterfaces.h"
#include <atlcom.h>

template <class Impl>
class IScaleStationColImpl
    : public IDispatchImpl<IScaleStationCol, &IID_IScaleStationCol, &LIBID_PONDERALib, 1, 0> {
public:
    IScaleStationColImpl() : m_impl(nullptr) {}

    Impl* m_impl;
};
