// Setting the host's modal state for a modal run and putting it back: by Restore, or by the
// destructor when the run ends early (where a failure is not let out).
#include "HostModalState.h"
#include <BestEffort.h>

HostModalState::HostModalState()
    : m_views(CLSID_ViewManager, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER),
      m_saved(0), m_restored(false)
{
    m_saved = m_views->GetModalState();
    m_views->SetModalState(1);
}

void HostModalState::Restore()
{
    m_restored = true;
    m_views->SetModalState(m_saved);
}

HostModalState::~HostModalState()
{
    if (m_restored)
        return;
    BestEffort(Dropped::InTeardown, [&] { m_views->SetModalState(m_saved); });
}
