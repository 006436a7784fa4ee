// Slots of the ADO interfaces as the platform's own header lays them out.
#include <windows.h>
#include <adoint.h>
#include "AdoLayout.h"

std::vector<MethodSlot> ReferenceSlots()
{
#define ADO_REFERENCE_SLOT(ours, theirs, method) {#ours "::" #method, SlotOf(&theirs::method)},
    return {ADO_METHODS(ADO_REFERENCE_SLOT)};
#undef ADO_REFERENCE_SLOT
}
