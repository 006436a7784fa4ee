// The collection COM object's construction and last release.
#include "ScaleStationCol.h"

// Points the m_impl pointer of each interface part at the one embedded object, so state changed
// through one interface is seen through the others.
ScaleStationCol::ScaleStationCol()
{
    IComponentImpl::m_impl = &m_impl;
    IPersistentStateImpl::m_impl = &m_impl;
    IPersistentObjectImpl::m_impl = &m_impl;
    IPopUpMenuImpl::m_impl = &m_impl;
    IScaleStationColImpl::m_impl = &m_impl;
    m_impl.m_handler = this;
    m_impl.m_factoryCLSID = &CLSID_ScaleStationColFactory;
}

void ScaleStationCol::FinalRelease()
{
    m_impl.FinalRelease();
}
