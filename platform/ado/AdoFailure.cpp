// Failure reporting of the provider's objects: see AdoFailure.h.
#include "AdoFailure.h"
#include <atlcom.h>

using namespace adosqlite;

namespace {

// Turns a failure code into COM error information and the HRESULT to return. ObjectFailure takes a
// fixed text chosen by the code, while ProviderFailure prefers the description of the last
// provider error. Both end in AtlReportError, which hands back the failure code it was given, so a
// caller can report and return in one statement.
const wchar_t* ObjectFailureText(HRESULT hr)
{
    switch (hr) {
    case kItemNotFound:
        return L"No item of the collection has the requested name or ordinal.";
    case kObjectClosed:
        return L"The operation is not allowed while the object is closed.";
    case kObjectOpen:
        return L"The operation is not allowed while the object is open.";
    case kConnectionClosed:
        return L"The connection is closed or cannot be used for this operation.";
    case kNoCurrentRecord:
        return L"There is no current record.";
    case kInTransaction:
        return L"The connection was closed inside a transaction; the transaction was rolled back.";
    case kInvalidArgument:
        return L"An argument is of the wrong type or out of range.";
    default:
        return L"The operation failed.";
    }
}

} // namespace

HRESULT ObjectFailure(const CLSID& source, const IID& iid, HRESULT hr)
{
    return AtlReportError(source, ObjectFailureText(hr), iid, hr);
}

HRESULT ProviderFailure(const CLSID& source, const IID& iid, HRESULT hr, const ErrorList& errors)
{
    // An object-level code has no entry of its own in the list, so an older description there
    // would mislead. The empty test also guards back(), which needs at least one entry.
    if (IsObjectLevel(hr) || errors.empty())
        return ObjectFailure(source, iid, hr);
    return AtlReportError(source, errors.back().description.c_str(), iid, hr);
}

HRESULT NotSupported(const IID& iid)
{
    return AtlReportError(GUID_NULL, L"The provider does not support this operation.", iid, E_NOTIMPL);
}
