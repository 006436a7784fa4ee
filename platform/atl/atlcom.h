// COM server layer, object part: object roots and COM maps, the CComObject family, creators
// and class factories, coclasses, IDispatch over type libraries, ISupportErrorInfo, error
// reporting, enumerators and connection points.
#pragma once

#include "atlbase.h"

#include "AtlReportError.h"
#include "CComClassFactory.h"
#include "CComCoClass.h"
#include "CComCreator.h"
#include "CComEnum.h"
#include "CComObject.h"
#include "CComObjectRoot.h"
#include "IConnectionPointContainerImpl.h"
#include "IConnectionPointImpl.h"
#include "IDispatchImpl.h"
#include "ISupportErrorInfoImpl.h"
