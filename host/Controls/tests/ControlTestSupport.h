// What the control tests share: a control embedded in a real window the way a dialog's
// container does it, the property streams of the templates, a recording HideEvent, a tree of
// test components, and message pumping.
#pragma once

#include <atlbase.h>
#include <atlcom.h>
#include <atlctl.h>

#include "TestContainer.h"

#include <ComIdentity.h>
#include <HideEvent.h>

#include <functional>
#include <string>
#include <vector>

// The stored properties of a control as a template's init data holds them.
struct StoredProperties {
    DWORD version = 0x300;
    bool extent = true;  // the list's extent; the tree has none
    DWORD cx = 5927, cy = 5239;
    std::vector<std::wstring> strings;
    WORD stringType = 8;
    size_t cut = 0;  // bytes left off the end
};
CComPtr<IStream> PropertyStream(const StoredProperties& p);
std::string StreamBytes(IStream* stream);

// Lets posted messages (the list's coalesced selection change) arrive.
void PumpMessages();
// A pixel of a window as it shows on the screen.
COLORREF PixelAt(HWND hwnd, int x, int y);

// A control created by CLSID (or handed in), given a site in the shared test window, loaded
// from properties, advised for its default source and activated in place.
class EmbeddedControl {
public:
    EmbeddedControl(HWND window, const RECT& position);
    ~EmbeddedControl();
    HRESULT Create(const CLSID& clsid, IStream* properties);
    HRESULT Embed(IUnknown* control, const IID& source, IStream* properties);
    void Unembed();

    CComPtr<IUnknown> control;
    HWND hwnd = NULL;  // the control's window
    CComObject<CTestSite>* site = nullptr;
    CComObject<CDispatchSink>* events = nullptr;

private:
    CComPtr<IUnknown> m_holdSite, m_holdEvents;
    IID m_source = {};
    DWORD m_cookie = 0;
    HWND m_window;
    RECT m_position;
};

// Records the list's callbacks; what it does on OnRowObject is the test's.
class RecordingSink : public HideEvent {
public:
    long OnRowObject(HideEventRow row) override;
    long OnListEvent1(HideEventRow row) override;
    long OnListEvent2(HideEventRow row, long rowIndex, long columnIndex) override;
    long OnListEvent3(HideEventRow row, long rowIndex) override;
    long OnListEvent4(HideEventRow row, long virtualKey) override;
    long OnListEvent5(HideEventRow row) override;
    long OnListEvent6(HideEventRow row, HideEventObject object, _IObjectListCtrlPtr list) override;

    std::vector<std::string> calls;
    std::function<void(HideEventRow&)> onRow;
    bool throwing = false;  // every callback raises

private:
    void Note(const std::string& what);
};

// A component of a test tree: a name and children; GetChildren fails when told to.
class ATL_NO_VTABLE TestNode : public CComObjectRootEx<CComSingleThreadModel>,
                               public _IComponent,
                               public _IPersistentObject {
public:
    BEGIN_COM_MAP(TestNode)
        COM_INTERFACE_ENTRY(_IComponent)
        COM_INTERFACE_ENTRY(_IPersistentObject)
        COM_INTERFACE_ENTRY2(IDispatch, _IComponent)
    END_COM_MAP()

    static CComPtr<CComObject<TestNode>> Make(const std::wstring& name);
    void AddChild(CComObject<TestNode>* child) { children.push_back(child); }

    STDMETHOD(GetTypeInfoCount)(UINT* count) override;
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    // _IComponent
    STDMETHOD(GetChildren)(_IObjectCollection** result) override;
    STDMETHOD(Add)(_IComponent*, long*) override { return E_NOTIMPL; }
    STDMETHOD(Remove)(_IComponent*, long*) override { return E_NOTIMPL; }
    STDMETHOD(GetName)(BSTR* result) override;
    STDMETHOD(SetName)(BSTR value) override;
    STDMETHOD(GetKind)(long*) override { return E_NOTIMPL; }
    // _IPersistentObject
    STDMETHOD(Reserved1)(long*) override { return E_NOTIMPL; }
    STDMETHOD(Reserved2)(long*) override { return E_NOTIMPL; }
    STDMETHOD(Save)(long*) override { return E_NOTIMPL; }
    STDMETHOD(GetClassID)(VARIANT*) override { return E_NOTIMPL; }
    STDMETHOD(Delete)(long, long*) override { return E_NOTIMPL; }
    STDMETHOD(Reload)() override { return E_NOTIMPL; }
    STDMETHOD(GetIntOID)(long*) override { return E_NOTIMPL; }
    STDMETHOD(SetIntOID)(long) override { return E_NOTIMPL; }

    std::wstring name;
    std::vector<CComPtr<CComObject<TestNode>>> children;
    HRESULT childrenResult = S_OK;
};
