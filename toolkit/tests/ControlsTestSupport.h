// What the control tests share: an empty dialog made from a template in memory, objects of the
// host's object model with a name, message pumps, and the memory DC they paint into.
#pragma once

#include <afxwin.h>
#include <AfxMemoryDC.h>
#include "PersistentObjectDouble.h"
#include <Durvance_ptr.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

// The top-level window the test dialogs live in, made on first use.
HWND TestTopWindow();

// A dialog without items, visible, made from a template in memory as a child of the test's
// top-level window (or of parent); the caller adds controls.
class EmptyDialog : public CDialog {
public:
    BOOL Make(int cx, int cy, CWnd* parent = nullptr);
    void OnOK() override {}       // a sale is never closed by a test
    void OnCancel() override {}
};

// A persistent object of the host's object model with a name; GetName fails when told to.
class TestObject : public PersistentObjectDouble<_IPersistentObject> {
public:
    static _IPersistentObjectPtr Make(const char* name);

    STDMETHODIMP GetName(BSTR* name) override;
    STDMETHODIMP SetName(BSTR name) override;
    STDMETHODIMP GetIntOID(long* oid) override { *oid = 0; return S_OK; }
    STDMETHODIMP SetIntOID(long) override { return S_OK; }

private:
    explicit TestObject(const char* name) : m_name(name) {}
    std::string m_name;
};

// Runs the thread's pending messages (dispatch only, as the host's loop does).
void PumpMessages();
// Pumps until done() or until the time is up (for events that come from the window system);
// true when done() held.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000);
// The button state for a DRAWITEMSTRUCT paint of a control into dc.
void DrawInto(CWnd& control, CDC& dc, const CRect& rect, UINT state);
