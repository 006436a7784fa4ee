// The plumbing of a double of the host's persistent object, or of an interface built on it:
// the methods no toolkit test reaches answer E_NOTIMPL; the name and the ids are the double's.
#pragma once
#include <ComDouble.h>
#include <Durvance.h>

template <class I>
class PersistentObjectDouble : public testsupport::CountedDouble<I> {
public:
    STDMETHODIMP Reserved1(long*) override { return E_NOTIMPL; }
    STDMETHODIMP Reserved2(long*) override { return E_NOTIMPL; }
    STDMETHODIMP Save(long*) override { return E_NOTIMPL; }
    STDMETHODIMP GetClassID(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP Delete(long, long*) override { return E_NOTIMPL; }
    STDMETHODIMP Reload() override { return E_NOTIMPL; }
};
