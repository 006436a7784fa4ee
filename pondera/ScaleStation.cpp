// The station COM object's construction and last release.
#include "ScaleStation.h"

// Points each interface shell's own m_impl at the single embedded object, so all five share its
// state, and forwards the last release to it.
ScaleStation::ScaleStation()
{
    IPersistentStateImpl::m_impl = &m_impl;
    IPersistentObjectImpl::m_impl = &m_impl;
    IComponentImpl::m_impl = &m_impl;
    IMenuCommandImpl::m_impl = &m_impl;
    IScaleStationImpl::m_impl = &m_impl;
    m_impl.m_handler = this;
    m_impl.m_factoryCLSID = &CLSID_ScaleStationFactory;
}

void ScaleStation::FinalRelease()
{
    m_impl.FinalRelease();
}
