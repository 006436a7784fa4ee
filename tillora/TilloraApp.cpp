// Tillora.dll: the application object and the object map (the COM server exports are
// common/ModuleExports.cpp).
#include "TilloraApp.h"
#include "CoRetailReceiptDlg.h"
#include "CoTellerDlg.h"
#include "CoTellerOrdersDlg.h"
#include "CoTellersListDlg.h"
#include "DialogClassIds.h"
#include <BestEffort.h>
#include <afxdisp.h>
#include <atlbase.h>
#include <atlcom.h>

CComModule _Module;

// Registration and class-object lookup run in this order: teller orders, tellers list,
// teller, receipt screen, each entry one line (its class's header included above):
//     OBJECT_ENTRY(CLSID__TellerOrdersDlg, CoTellerOrdersDlg)
BEGIN_OBJECT_MAP(ObjectMap)
    OBJECT_ENTRY(CLSID__TellerOrdersDlg, CoTellerOrdersDlg)
    OBJECT_ENTRY(CLSID__TellersListDlg, CoTellersListDlg)
    OBJECT_ENTRY(CLSID__TellerDlg, CoTellerDlg)
    OBJECT_ENTRY(CLSID__RetailReceiptDlg, CoRetailReceiptDlg)
END_OBJECT_MAP()

CTilloraApp theApp;

CTilloraApp::CTilloraApp() : CWinApp(nullptr) {}

BOOL CTilloraApp::InitInstance()
{
    // The receipt, tellers-list and teller-orders templates hold the host's ActiveX controls.
    AfxEnableControlContainer();
    _Module.Init(ObjectMap, m_hInstance, &LIBID_TILLORALib);
    return CWinApp::InitInstance();
}

// Releases the kept class objects.
int CTilloraApp::ExitInstance()
{
    BestEffort(Dropped::InTeardown, [&] { _Module.Term(); });
    return CWinApp::ExitInstance();
}
