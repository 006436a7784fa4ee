// The test control's properties, drawing, stream and events.
#include "TestControl.h"

#include <windowsx.h>
#include <vector>

namespace {

// Keeps a caption, two colours, a stream version and a click count, draws the caption on its
// background and reports clicks. The setters change one property, mark the control dirty and fire
// a view change; loading reads everything into locals first and then replaces the properties
// together. A stream is a WORD version, a DWORD byte count, the caption bytes, the background and,
// from version 2 on, the text colour. A mouse click and a call to FireClicked both end in
// Fire_Clicked, which does the counting and the firing.
const WORD LatestVersion = 2;
const DWORD MaxCaptionBytes = 65536;

// Reads exactly size bytes; a short stream is a failed load.
HRESULT ReadExact(IStream* stm, void* data, ULONG size)
{
    // Read may succeed with fewer bytes than asked for, so the count decides: 2 of the 4 bytes of
    // a colour are E_FAIL.
    ULONG read = 0;
    HRESULT hr = stm->Read(data, size, &read);
    if (FAILED(hr))
        return hr;
    return read == size ? S_OK : E_FAIL;
}

HRESULT WriteExact(IStream* stm, const void* data, ULONG size)
{
    ULONG written = 0;
    HRESULT hr = stm->Write(data, size, &written);
    if (FAILED(hr))
        return hr;
    return written == size ? S_OK : STG_E_MEDIUMFULL;
}

}  // namespace

CTestControl::CTestControl()
    : m_backColor(RGB(255, 255, 255)), m_foreColor(RGB(0, 0, 0)), m_version(0), m_clickCount(0)
{
}

STDMETHODIMP CTestControl::get_Caption(BSTR* caption)
{
    if (!caption)
        return E_POINTER;
    return m_caption.CopyTo(caption);
}

STDMETHODIMP CTestControl::put_Caption(BSTR caption)
{
    m_caption = caption;
    SetDirty(TRUE);
    FireViewChange();
    return S_OK;
}

STDMETHODIMP CTestControl::get_BackColor(long* color)
{
    if (!color)
        return E_POINTER;
    *color = static_cast<long>(m_backColor);
    return S_OK;
}

STDMETHODIMP CTestControl::put_BackColor(long color)
{
    m_backColor = static_cast<COLORREF>(color);
    SetDirty(TRUE);
    FireViewChange();
    return S_OK;
}

STDMETHODIMP CTestControl::get_ForeColor(long* color)
{
    if (!color)
        return E_POINTER;
    *color = static_cast<long>(m_foreColor);
    return S_OK;
}

STDMETHODIMP CTestControl::put_ForeColor(long color)
{
    m_foreColor = static_cast<COLORREF>(color);
    SetDirty(TRUE);
    FireViewChange();
    return S_OK;
}

STDMETHODIMP CTestControl::get_Version(short* version)
{
    if (!version)
        return E_POINTER;
    *version = static_cast<short>(m_version);
    return S_OK;
}

STDMETHODIMP CTestControl::FireClicked(long x, long y)
{
    // No C++ exception may cross the COM boundary. The result of Fire_Clicked is dropped, so a
    // caller sees S_OK for frozen events too.
    try {
        Fire_Clicked(x, y);
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

STDMETHODIMP CTestControl::get_ClickCount(long* count)
{
    if (!count)
        return E_POINTER;
    *count = m_clickCount;
    return S_OK;
}

HRESULT CTestControl::OnDraw(ATL_DRAWINFO& di)
{
    RECT rc = {di.prcBounds->left, di.prcBounds->top, di.prcBounds->right, di.prcBounds->bottom};
    HBRUSH brush = CreateSolidBrush(m_backColor);
    if (brush) {
        FillRect(di.hdcDraw, &rc, brush);
        DeleteObject(brush);
    }
    if (m_caption.Length()) {
        SetBkMode(di.hdcDraw, TRANSPARENT);
        SetTextColor(di.hdcDraw, m_foreColor);
        // DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX draws an
        // ampersand as it is.
        DrawTextW(di.hdcDraw, m_caption, static_cast<int>(m_caption.Length()), &rc,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    return S_OK;
}

HRESULT CTestControl::IPersistStreamInit_Load(IStream* pStm)
{
    WORD version = 0;
    HRESULT hr = ReadExact(pStm, &version, sizeof(version));
    if (FAILED(hr))
        return hr;
    if (version < 1 || version > LatestVersion)
        return E_FAIL;
    DWORD length = 0;
    hr = ReadExact(pStm, &length, sizeof(length));
    if (FAILED(hr))
        return hr;
    // Checked before the allocation: it bounds the buffer, and it keeps length + 1 from wrapping
    // to 0 for 0xFFFFFFFF.
    if (length > MaxCaptionBytes)
        return E_FAIL;
    // The extra byte ends the text for the conversion below and makes &text[0] valid for an empty
    // caption.
    std::vector<char> text(length + 1, '\0');
    if (length) {
        hr = ReadExact(pStm, &text[0], length);
        if (FAILED(hr))
            return hr;
    }
    COLORREF back = 0, fore = RGB(0, 0, 0);
    hr = ReadExact(pStm, &back, sizeof(back));
    if (SUCCEEDED(hr) && version >= 2)
        hr = ReadExact(pStm, &fore, sizeof(fore));
    if (FAILED(hr))
        return hr;

    // The caption may hold NULs only as its end.
    CComBSTR caption(&text[0]);
    // Null counts as a failure only when there were bytes to convert.
    if (!caption && length)
        return E_OUTOFMEMORY;
    // No step from here on returns an error, so a rejected stream leaves the old properties whole.
    m_caption.Attach(caption.Detach());
    m_backColor = back;
    m_foreColor = fore;
    m_version = version;
    return S_OK;
}

HRESULT CTestControl::IPersistStreamInit_Save(IStream* pStm)
{
    std::vector<char> text;
    // The first call only measures. With an explicit length no terminator is counted, so "OK"
    // gives 2 bytes and a stream of 2 + 4 + 2 + 4 + 4 = 16.
    int bytes = m_caption.Length()
                    ? WideCharToMultiByte(CP_ACP, 0, m_caption, static_cast<int>(m_caption.Length()),
                                          NULL, 0, NULL, NULL)
                    : 0;
    if (bytes > 0) {
        text.resize(bytes);
        WideCharToMultiByte(CP_ACP, 0, m_caption, static_cast<int>(m_caption.Length()), &text[0],
                            bytes, NULL, NULL);
    }
    // The latest layout is written even for a control loaded from version 1; m_version is left as
    // it was.
    WORD version = LatestVersion;
    DWORD length = static_cast<DWORD>(text.size());
    HRESULT hr = WriteExact(pStm, &version, sizeof(version));
    if (SUCCEEDED(hr))
        hr = WriteExact(pStm, &length, sizeof(length));
    if (SUCCEEDED(hr) && length)
        hr = WriteExact(pStm, &text[0], length);
    if (SUCCEEDED(hr))
        hr = WriteExact(pStm, &m_backColor, sizeof(m_backColor));
    if (SUCCEEDED(hr))
        hr = WriteExact(pStm, &m_foreColor, sizeof(m_foreColor));
    return hr;
}

HRESULT CTestControl::IPersistStreamInit_InitNew()
{
    m_caption.Empty();
    m_backColor = RGB(255, 255, 255);
    m_foreColor = RGB(0, 0, 0);
    m_version = 0;
    return S_OK;
}

LRESULT CTestControl::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& bHandled)
{
    // The container may let the control go from inside its handler: nothing after the fire
    // touches the object (the window procedure holds it until the message is done).
    bHandled = FALSE;
    Fire_Clicked(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return 0;
}

// Both sources hear of it: the dispinterface by dispatch id 1 with (x, y), the dual one
// through its own table. Nothing is fired while the container has frozen events.
HRESULT CTestControl::Fire_Clicked(long x, long y)
{
    if (EventsFrozen())
        return S_FALSE;
    // Counted before the sinks run, so a handler that reads ClickCount finds its own click
    // included.
    ++m_clickCount;
    // In parameter order, x first, unlike the reversed order of DISPPARAMS. A VT_I4 owns nothing,
    // so there is nothing to clear afterwards.
    VARIANT args[2];
    args[0].vt = VT_I4;
    args[0].lVal = x;
    args[1].vt = VT_I4;
    args[1].lVal = y;
    HRESULT hrDispatch = DispatchEvents::FireDispatch(1, args, 2);
    HRESULT hrVtable = VtableEvents::FireVtable<ITestControlEvents>(
        [=](ITestControlEvents* sink) { return sink->Clicked(x, y); });
    // Both sources have been fired by now; a failure of the first only decides which result is
    // returned.
    return FAILED(hrDispatch) ? hrDispatch : hrVtable;
}
