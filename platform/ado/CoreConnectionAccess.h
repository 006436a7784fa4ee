// A private interface of the Connection object: a Recordset opened on a connection reaches
// the provider's connection through it. Only this DLL implements and calls it, in-process.
#pragma once
#include "ProviderConnection.h"
#include <objbase.h>
#include <memory>

// {3C1F7E52-8A4D-4B96-A0E3-5D2B9C7F1A64}
extern "C" const IID IID_ICoreConnectionAccess;

class ICoreConnectionAccess : public IUnknown {
public:
    // The provider connection; null while the Connection is closed.
    virtual std::shared_ptr<adosqlite::ProviderConnection> STDMETHODCALLTYPE Core() = 0;
};
