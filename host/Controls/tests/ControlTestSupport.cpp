// The control tests' container, streams, sink and test components.
#include "ControlTestSupport.h"

#include <stdexcept>

namespace {

// A test tree's children: the collection GetChildren hands out.
class ATL_NO_VTABLE TestChildren : public CComObjectRootEx<CComSingleThreadModel>,
                                   public _IObjectCollection {
public:
    BEGIN_COM_MAP(TestChildren)
        COM_INTERFACE_ENTRY(_IObjectCollection)
        COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    STDMETHOD(GetTypeInfoCount)(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    STDMETHOD(Item)(long index, _IPersistentObject** item) override
    {
        *item = nullptr;
        // The test for less than 1 comes first: cast to size_t, a negative index would become a
        // huge number. With two nodes, 1 and 2 are valid; 0 and 3 return E_INVALIDARG with a null
        // item.
        if (index < 1 || static_cast<size_t>(index) > nodes.size())
            return E_INVALIDARG;
        *item = nodes[index - 1];
        (*item)->AddRef();
        return S_OK;
    }
    STDMETHOD(GetCount)(long* count) override
    {
        *count = static_cast<long>(nodes.size());
        return S_OK;
    }
    STDMETHOD(Reserved3)() override { return E_NOTIMPL; }

    // Holds a reference to each node, so the collection stays usable even if the parent drops its
    // children meanwhile.
    std::vector<CComPtr<CComObject<TestNode>>> nodes;
};

void Append(std::string& bytes, const void* data, size_t size)
{
    bytes.append(static_cast<const char*>(data), size);
}

}  // namespace

// Lays the fields out in the order PropertyReader takes them, but checks nothing, so a test can
// also build a stream that must be refused. The string "x" takes 10 bytes: 2 for the type, 4 for
// the length and 4 for the text with its terminator.
CComPtr<IStream> PropertyStream(const StoredProperties& p)
{
    std::string bytes;
    DWORD reserved = 0;
    Append(bytes, &reserved, 4);
    Append(bytes, &p.version, 4);
    if (p.extent) {
        Append(bytes, &p.cx, 4);
        Append(bytes, &p.cy, 4);
    }
    for (const auto& text : p.strings) {
        Append(bytes, &p.stringType, 2);
        // The length counts bytes and includes the terminator: "x" gives (1 + 1) * 2 = 4. An empty
        // text gives 0 and no text bytes follow, as PropertyWriter stores it.
        DWORD length = text.empty() ? 0 : static_cast<DWORD>((text.size() + 1) * 2);
        Append(bytes, &length, 4);
        Append(bytes, text.c_str(), length);
    }
    // cut must not exceed the bytes built, or the unsigned subtraction wraps. A cut of 3 with "y"
    // last leaves 1 of its 4 text bytes, so the reader meets a short read.
    bytes.resize(bytes.size() - p.cut);
    return StreamOf(bytes);
}

std::string StreamBytes(IStream* stream)
{
    // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
    STATSTG stat = {};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::string bytes(static_cast<size_t>(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER zero = {};
    // A stream that was just saved to stands at its end, where a read would get nothing. The
    // position is left at the end again afterwards.
    stream->Seek(zero, STREAM_SEEK_SET, NULL);
    ULONG read = 0;
    if (!bytes.empty())
        stream->Read(&bytes[0], static_cast<ULONG>(bytes.size()), &read);
    return bytes;
}

void PumpMessages()
{
    MSG msg;
    // Returns once the queue is empty instead of waiting; messages that handlers post meanwhile
    // are dispatched in the same call.
    while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

COLORREF PixelAt(HWND hwnd, int x, int y)
{
    // Paints what is still invalid first, or the pixel could show the state before the last
    // change. The coordinates are client coordinates.
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

// The container

EmbeddedControl::EmbeddedControl(HWND window, const RECT& position) : m_window(window), m_position(position)
{
    CComObject<CTestSite>::CreateInstance(&site);
    // The new object has no reference yet. m_holdSite owns it, and the plain pointer site stays
    // valid as long as this container lives; events and m_holdEvents work the same way.
    m_holdSite = site->GetUnknown();
    site->m_hwnd = window;
    site->m_rcPos = position;
    CComObject<CDispatchSink>::CreateInstance(&events);
    m_holdEvents = events->GetUnknown();
}

EmbeddedControl::~EmbeddedControl()
{
    Unembed();
}

HRESULT EmbeddedControl::Create(const CLSID& clsid, IStream* properties)
{
    CComPtr<IUnknown> made;
    HRESULT hr = made.CoCreateInstance(clsid);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IProvideClassInfo2> info(made);
    GUID source = GUID_NULL;
    if (info)
        info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source);
    return Embed(made, source, properties);
}

// What a dialog's container does: site first, then the stored properties, the events, then
// in-place activation.
HRESULT EmbeddedControl::Embed(IUnknown* made, const IID& source, IStream* properties)
{
    // Stored before any step can fail, so Unembed can still close and detach a control that was
    // only partly embedded.
    control = made;
    CComQIPtr<IOleObject> object(control);
    HRESULT hr = object->SetClientSite(site);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IPersistStreamInit> persist(control);
    // A control is initialised either by Load or by InitNew, not both; a null stream means a fresh
    // control.
    hr = properties ? persist->Load(properties) : persist->InitNew();
    if (FAILED(hr))
        return hr;
    m_source = source;
    // m_iid is static, so all sinks share it: embedding a control with another source changes it
    // for those already embedded. It is set before the advise, when the connection point may ask
    // the sink for this interface.
    CDispatchSink::m_iid = source;
    hr = AtlAdvise(control, events->GetUnknown(), source, &m_cookie);
    if (FAILED(hr))
        return hr;
    hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, site, 0, m_window, &m_position);
    if (FAILED(hr))
        return hr;
    CComQIPtr<IOleInPlaceObject> inPlace(control);
    return inPlace->GetWindow(&hwnd);
}

// Disconnects the events before closing, so nothing fired during Close is recorded. Clearing the
// client site makes the control let go of the site. The site and the sink themselves live on, so a
// test can still read the recorded events; a second call does nothing.
void EmbeddedControl::Unembed()
{
    if (!control)
        return;
    CComQIPtr<IOleObject> object(control);
    if (m_cookie)
        AtlUnadvise(control, m_source, m_cookie);
    object->Close(OLECLOSE_NOSAVE);
    object->SetClientSite(NULL);
    control.Release();
    hwnd = NULL;
}

// The recording sink

void RecordingSink::Note(const std::string& what)
{
    // Recorded before the throw, so a test can count the calls that failed.
    calls.push_back(what);
    if (throwing)
        throw std::runtime_error("the dialog failed");
}

long RecordingSink::OnRowObject(HideEventRow row)
{
    // Noted before onRow runs, so what the handler causes comes after it: a handler that clears
    // the list leaves "row", "cleared".
    calls.push_back("row");
    if (onRow)
        onRow(row);
    // A _com_error here and a std::runtime_error from Note: the list has to withstand both kinds
    // of exception.
    if (throwing)
        throw _com_error(E_FAIL);
    return 0;
}

long RecordingSink::OnListEvent1(HideEventRow row)
{
    Note(row ? "selected " + std::to_string(row->GetRowIndex()) : std::string("selected none"));
    return 0;
}

long RecordingSink::OnListEvent2(HideEventRow, long rowIndex, long columnIndex)
{
    Note("click " + std::to_string(rowIndex) + " " + std::to_string(columnIndex));
    return 0;
}

long RecordingSink::OnListEvent3(HideEventRow, long rowIndex)
{
    Note("double " + std::to_string(rowIndex));
    return 0;
}

long RecordingSink::OnListEvent4(HideEventRow, long virtualKey)
{
    Note("key " + std::to_string(virtualKey));
    return 0;
}

long RecordingSink::OnListEvent5(HideEventRow row)
{
    Note(row ? "cleared with a row" : "cleared");
    return 0;
}

long RecordingSink::OnListEvent6(HideEventRow row, HideEventObject object, _IObjectListCtrlPtr list)
{
    // The same object can have different pointers for different interfaces, so identities are
    // compared. A null row or object counts as no match.
    bool same = row && object && IdentityOf(row->GetObject().GetInterfacePtr()) == IdentityOf(object.GetInterfacePtr());
    Note(std::string("removed") + (same ? " its object" : "") + (list ? " from the list" : ""));
    return 0;
}

// Test components

CComPtr<CComObject<TestNode>> TestNode::Make(const std::wstring& name)
{
    CComObject<TestNode>* node = nullptr;
    CComObject<TestNode>::CreateInstance(&node);
    CComPtr<CComObject<TestNode>> hold(node);
    node->name = name;
    return hold;
}

STDMETHODIMP TestNode::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

STDMETHODIMP TestNode::GetChildren(_IObjectCollection** result)
{
    *result = nullptr;
    if (FAILED(childrenResult))
        return childrenResult;
    CComObject<TestChildren>* list = nullptr;
    CComObject<TestChildren>::CreateInstance(&list);
    // A copy taken at the time of the call: a child added later shows only in the next collection.
    list->nodes = children;
    // This is the caller's reference, since CreateInstance counts none.
    list->AddRef();
    *result = list;
    return S_OK;
}

STDMETHODIMP TestNode::GetName(BSTR* result)
{
    *result = SysAllocString(name.c_str());
    return S_OK;
}

STDMETHODIMP TestNode::SetName(BSTR value)
{
    // A null BSTR stands for an empty string in COM, but a wstring must not be assigned from a
    // null pointer.
    name = value ? value : L"";
    return S_OK;
}
