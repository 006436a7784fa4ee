// ActiveX control containment: sites, the container and event sink maps.
#pragma once

#include "afxwin.h"
#include "COleControlSite.h"
#include "COleControlContainer.h"
#include "AfxEventSinkMap.h"
