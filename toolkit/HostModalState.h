// The host's modal state for the span of a modal run inside a host call: 1 while it runs, put
// back as it was afterwards, so that the host opens no other view and knows its own is busy.
#pragma once

#include <Vistrel_ptr.h>

class HostModalState {
public:
    // Raises _com_error, before anything is shown, when the host's view manager cannot be
    // reached or fails.
    HostModalState();
    // Puts the saved state back; raises _com_error when that fails.
    void Restore();
    // Puts the state back when Restore did not run (the run was left by an exception); a
    // failure then goes unreported.
    ~HostModalState();

    HostModalState(const HostModalState&) = delete;
    HostModalState& operator=(const HostModalState&) = delete;

private:
    _IViewManagerPtr m_views;
    long m_saved;
    bool m_restored;
};
