// The stored IntOID of an object to be linked, refused when it is no persistent object or has
// not been saved.
#include "RetailLinks.h"
#include "HostError.h"
#include <Durvance_ptr.h>
#include <string>

namespace retail {

long StoredIdOf(IUnknown* object, const wchar_t* what)
{
    if (!object)
        return 0;
    _IPersistentObjectPtr persistent = _IPersistentObjectPtr::QueryFrom(object);
    if (persistent == 0)
        host::Fail(E_INVALIDARG, std::wstring(L"The ") + what + L" is not a persistent object");
    long id = persistent->GetIntOID();
    if (id == 0)
        host::Fail(E_INVALIDARG, std::wstring(L"The ") + what + L" has not been saved yet");
    return id;
}

} // namespace retail
