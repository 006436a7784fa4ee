// The station class: its table and columns ("BitPerSecont" is spelled so in every database).
#include "ScaleStationFactory.h"

namespace {

// ResourceID is created with the table but no station reads or writes it.
const ColumnDef kStationColumns[] = {
    {"CommandType", "INTEGER", 0},
    {"MenuPosition", "INTEGER", 0},
    {"CommandID", "VARCHAR(32)", 32},
    {"ComPort", "VARCHAR(50)", 50},
    {"BitPerSecont", "INTEGER", 0},
    {"ResourceID", "INTEGER", 0},
};

const ClassDef kStationClass = {
    &CLSID_ScaleStation, &CLSID_ScaleStationFactory, "ScaleStation",
    kStationColumns, sizeof(kStationColumns) / sizeof(kStationColumns[0]), nullptr, 0,
};

} // namespace

HRESULT ScaleStationFactory::FinalConstruct()
{
    DefineClass(GetUnknown(), kStationClass);
    return S_OK;
}
