// COM server layer, object part: object roots and COM maps, the CComObject family, creators
// and class factories, coclasses, IDispatch over type libraries, ISupportErrorInfo and error
// reporting.
#pragma once

#include "atlbase.h"

#include "AtlReportError.h"
#include "CComClassFactory.h"
#include "CComCoClass.h"
#include "CComCreator.h"
#include "CComObject.h"
#include "CComObjectRoot.h"
#include "IDispatchImpl.h"
#include "ISupportErrorInfoImpl.h"
