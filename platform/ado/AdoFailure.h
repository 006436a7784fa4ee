// How the provider's objects fail: the HRESULT they return, and the COM error information
// (IErrorInfo) with its text that they leave for the caller.
//  * Object-level faults (closed object, unknown item, ...) are reported this way only.
//  * Provider faults have already put their entry into the connection's Errors collection;
//    the error information repeats its description.
#pragma once
#include "ProviderConnection.h"

HRESULT ObjectFailure(const CLSID& source, const IID& iid, HRESULT hr);
HRESULT ProviderFailure(const CLSID& source, const IID& iid, HRESULT hr, const adosqlite::ErrorList& errors);
// For the members the provider does not implement.
HRESULT NotSupported(const IID& iid);
