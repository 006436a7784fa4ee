// Whether a class id names one of the menu tree's own classes, whose objects a menu saves
// again when it takes them as children.
#include "Collections.h"
#include "GuidText.h"
#include "HostError.h"
#include <Vistrel.h>

using namespace host;

bool IsHostRecordClass(const _variant_t& classId)
{
    GUID clsid;
    if (classId.vt != VT_BSTR || !ParseGuidText(std::wstring(classId.bstrVal, SysStringLen(classId.bstrVal)), clsid))
        return false;
    return InlineIsEqualGUID(clsid, CLSID_PopUpMenu) || InlineIsEqualGUID(clsid, CLSID_MenuCommand);
}
