// Pondera.dll: the application object and the object map (the COM server exports are
// common/ModuleExports.cpp).
#include "PonderaApp.h"
#include "ScaleStation.h"
#include "ScaleStationCol.h"
#include "ScaleStationColFactory.h"
#include "ScaleStationFactory.h"
#include <BestEffort.h>

CComModule _Module;

// Registration and class-object lookup run in this order.
BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID_ScaleStationFactory, ScaleStationFactory)
    OBJECT_ENTRY(CLSID_ScaleStationCol, ScaleStationCol)
    OBJECT_ENTRY(CLSID_ScaleStationColFactory, ScaleStationColFactory)
    OBJECT_ENTRY(CLSID_ScaleStation, ScaleStation)
END_OBJECT_MAP()

CPonderaApp theApp;

CPonderaApp::CPonderaApp() : CWinApp(nullptr) {}

BOOL CPonderaApp::InitInstance()
{
    _Module.Init(ObjectMap, m_hInstance, &LIBID_PONDERALib);
    return CWinApp::InitInstance();
}

// Releases the kept class objects, and with them the two factories and their managers.
int CPonderaApp::ExitInstance()
{
    BestEffort(Dropped::InTeardown, [&] { _Module.Term(); });
    return CWinApp::ExitInstance();
}
