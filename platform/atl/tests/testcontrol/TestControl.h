// The test control: a windowed control that paints its caption on its background colour,
// loads its properties from the stream its container hands it, and fires Clicked on a left
// click or a FireClicked call, to its dispinterface sinks by dispatch id and to its dual
// sinks through their table.
#pragma once

#include <atlbase.h>
#include <atlcom.h>
#include <atlctl.h>

#include "AtlTestControl.h"
#include "TestControlResource.h"

// Joins a COM object, its window and its event sources in one class, with ATL's templates calling
// back into it through the derived type. In the COM map IOleWindow has to be reached by way of one
// named interface, because two bases inherit it and a plain cast would be ambiguous. Messages
// other than WM_LBUTTONDOWN go on to CComControl's map. An event interface needs both its
// IConnectionPointImpl base and its connection point entry.
class ATL_NO_VTABLE CTestControl
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CTestControl, &CLSID_TestControl>,
      public CComControl<CTestControl>,
      public IDispatchImpl<ITestControl, &IID_ITestControl, &LIBID_ATLTESTCONTROLLib>,
      public IOleObjectImpl<CTestControl>,
      public IOleInPlaceObjectImpl<CTestControl>,
      public IOleInPlaceActiveObjectImpl<CTestControl>,
      public IOleControlImpl<CTestControl>,
      public IViewObject2Impl<CTestControl>,
      public IPersistStreamInitImpl<CTestControl>,
      public IProvideClassInfo2Impl<&CLSID_TestControl, &DIID__DTestControlEvents,
                                    &LIBID_ATLTESTCONTROLLib>,
      public IConnectionPointContainerImpl<CTestControl>,
      public IConnectionPointImpl<CTestControl, &DIID__DTestControlEvents>,
      public IConnectionPointImpl<CTestControl, &IID_ITestControlEvents> {
public:
    DECLARE_REGISTRY_RESOURCEID(IDR_TESTCONTROL)
    DECLARE_NOT_AGGREGATABLE(CTestControl)

    BEGIN_COM_MAP(CTestControl)
        COM_INTERFACE_ENTRY(ITestControl)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(IOleObject)
        COM_INTERFACE_ENTRY(IOleInPlaceObject)
        COM_INTERFACE_ENTRY(IOleInPlaceActiveObject)
        COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)
        COM_INTERFACE_ENTRY(IOleControl)
        COM_INTERFACE_ENTRY(IViewObject2)
        COM_INTERFACE_ENTRY2(IViewObject, IViewObject2)
        COM_INTERFACE_ENTRY(IPersistStreamInit)
        COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
        COM_INTERFACE_ENTRY(IProvideClassInfo2)
        COM_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)
        COM_INTERFACE_ENTRY(IConnectionPointContainer)
    END_COM_MAP()

    BEGIN_CONNECTION_POINT_MAP(CTestControl)
        CONNECTION_POINT_ENTRY(DIID__DTestControlEvents)
        CONNECTION_POINT_ENTRY(IID_ITestControlEvents)
    END_CONNECTION_POINT_MAP()

    BEGIN_MSG_MAP(CTestControl)
        MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
        CHAIN_MSG_MAP(CComControl<CTestControl>)
    END_MSG_MAP()

    CTestControl();

    // ITestControl
    STDMETHOD(get_Caption)(BSTR* caption);
    STDMETHOD(put_Caption)(BSTR caption);
    STDMETHOD(get_BackColor)(long* color);
    // A COLORREF keeps red in its lowest byte: pure red is 255, pure blue 0xFF0000 or 16711680.
    STDMETHOD(put_BackColor)(long color);
    STDMETHOD(get_ForeColor)(long* color);
    STDMETHOD(put_ForeColor)(long color);
    STDMETHOD(get_Version)(short* version);
    STDMETHOD(FireClicked)(long x, long y);
    STDMETHOD(get_ClickCount)(long* count);

    // The container may supply the device context, so the bounds in di need not start at 0,0.
    HRESULT OnDraw(ATL_DRAWINFO& di) override;
    // Load has to read the fields in the order Save writes them.
    HRESULT IPersistStreamInit_Load(IStream* pStm);
    HRESULT IPersistStreamInit_Save(IStream* pStm);
    HRESULT IPersistStreamInit_InitNew();

private:
    // Both bases declare the same member names, so an unqualified use would be ambiguous; these
    // typedefs pick one.
    typedef IConnectionPointImpl<CTestControl, &DIID__DTestControlEvents> DispatchEvents;
    typedef IConnectionPointImpl<CTestControl, &IID_ITestControlEvents> VtableEvents;

    // lParam packs the client position, x in the low word and y in the high: 0x0014000A is x 10, y
    // 20. Setting bHandled to FALSE passes the click on to the chained map.
    LRESULT OnLButtonDown(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled);
    HRESULT Fire_Clicked(long x, long y);

    CComBSTR m_caption;
    COLORREF m_backColor;
    COLORREF m_foreColor;
    WORD m_version;  // of the stream last loaded; 0 after InitNew
    long m_clickCount;
};
