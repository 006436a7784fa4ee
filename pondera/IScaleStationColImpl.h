// IScaleStationCol: the collection's own interface, without members.
#pragma once
#include "InterfacePart.h"
#include "PonderaInterfaces.h"

template <class Impl>
class IScaleStationColImpl
    : public InterfacePart<IScaleStationCol, &IID_IScaleStationCol, &LIBID_PONDERALib, HeldImpl<Impl>> {
};
