// COM server layer, control part: windowed ActiveX controls and the event sources of any
// object (connection points fired through the sink's table).
#pragma once

#include "atlcom.h"

#include "AtlHiMetric.h"
#include "CComControl.h"
#include "CComControlBase.h"
#include "CMessageMap.h"
#include "IConnectionPointContainerImpl.h"
#include "IConnectionPointImpl.h"
#include "IOleControlImpl.h"
#include "IOleInPlaceActiveObjectImpl.h"
#include "IOleInPlaceObjectImpl.h"
#include "IOleObjectImpl.h"
#include "IPersistStreamInitImpl.h"
#include "IProvideClassInfo2Impl.h"
#include "IViewObject2Impl.h"
