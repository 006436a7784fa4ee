// COM server layer, basic part: the module object with its object map, the registrar,
// type-library registration, smart pointers and strings, connection-point advise.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>

#include "AtlAdvise.h"
#include "CComBSTR.h"
#include "CComModule.h"
#include "CComPtr.h"
#include "CComRegistrar.h"
#include "CComThreadModel.h"
#include "CComVariant.h"
#include "TypeLibRegistration.h"
