// Message maps: static tables of (message, notification code, id range, handler signature,
// handler) that a class declares with DECLARE_MESSAGE_MAP and fills between
// BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP(). A lookup walks the class's table,
// then its base's, up to CCmdTarget. Reflected notifications (a child's WM_COMMAND, WM_NOTIFY,
// WM_DRAWITEM, WM_CTLCOLOR* offered to the child itself) are looked up as the original
// message + WM_REFLECT_BASE.
#pragma once

#include <windows.h>
#include <cstring>

class CCmdTarget;
class CWnd;
class CDC;
class CPoint;

typedef void (CCmdTarget::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    UINT_PTR nSig;
    AFX_PMSG pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define WM_REFLECT_BASE 0xBC00
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// What a reflected WM_CTLCOLOR* carries to the child.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

// Handler signatures: how the dispatcher unpacks wParam/lParam for the handler.
enum AfxSig : UINT_PTR {
    AfxSig_end = 0,
    AfxSig_vv,          // void ()
    AfxSig_bv,          // BOOL ()             reflected _EX: FALSE lets the parent see it too
    AfxSig_lwl,         // LRESULT (WPARAM, LPARAM)
    AfxSig_hDWw,        // HBRUSH (CDC*, CWnd*, UINT)     WM_CTLCOLOR
    AfxSig_hDw,         // HBRUSH (CDC*, UINT)            reflected WM_CTLCOLOR
    AfxSig_vwww,        // void (UINT, UINT, UINT)        keys
    AfxSig_vt,          // void (UINT_PTR)                WM_TIMER
    AfxSig_is,          // int (LPCREATESTRUCT)           WM_CREATE
    AfxSig_vOWNER,      // void (int, LPDRAWITEMSTRUCT)   WM_DRAWITEM
    AfxSig_vW,          // void (CWnd*)                   focus
    AfxSig_bWww,        // BOOL (CWnd*, UINT, UINT)       WM_SETCURSOR
    AfxSig_vwp,         // void (UINT, CPoint)            mouse
    AfxSig_vwWb,        // void (UINT, CWnd*, BOOL)       WM_ACTIVATE
    AfxSig_vb,          // void (BOOL)                    WM_ENABLE
    AfxSig_wv,          // UINT ()                        WM_GETDLGCODE
    AfxSig_bD,          // BOOL (CDC*)                    WM_ERASEBKGND
    AfxSig_vwii,        // void (UINT, int, int)          WM_SIZE
    AfxSig_vNMHDRpl,    // void (NMHDR*, LRESULT*)        notifications
    AfxSig_bNMHDRpl,    // BOOL (NMHDR*, LRESULT*)        reflected notification, _EX
};

// Converts between member-function pointer types of the same size; the table keeps every
// handler in one type and the dispatcher converts it back by its signature.
template <typename To, typename From>
inline To AfxMemberCast(From f)
{
    static_assert(sizeof(To) == sizeof(From), "member function pointers differ in size");
    To t;
    std::memcpy(static_cast<void*>(&t), static_cast<const void*>(&f), sizeof t);
    return t;
}

// A handler's address in the table's common type, checked against the signature it is
// dispatched with.
#define AFX_MSG_PFN(type, fn) AfxMemberCast<AFX_PMSG>(static_cast<type>(fn))

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        typedef baseClass TheBaseClass; \
        (void)sizeof(ThisClass*); \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, AfxSig_end, nullptr } \
        }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &_messageEntries[0] }; \
        return &messageMap; \
    }

#define AFX_CMD_ENTRY_(msg, code, id, last, sig, type, fn) \
    { msg, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(last), sig, AFX_MSG_PFN(type, fn) },

// Commands and notifications.
#define ON_COMMAND(id, fn) AFX_CMD_ENTRY_(WM_COMMAND, 0, id, id, AfxSig_vv, void (CCmdTarget::*)(), &ThisClass::fn)
#define ON_COMMAND_RANGE(id, idLast, fn) AFX_CMD_ENTRY_(WM_COMMAND, 0, id, idLast, AfxSig_vv, void (CCmdTarget::*)(), &ThisClass::fn)
#define ON_CONTROL(code, id, fn) AFX_CMD_ENTRY_(WM_COMMAND, code, id, id, AfxSig_vv, void (CCmdTarget::*)(), &ThisClass::fn)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_NOTIFY(code, id, fn) AFX_CMD_ENTRY_(WM_NOTIFY, code, id, id, AfxSig_vNMHDRpl, void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)
#define ON_MESSAGE(msg, fn) AFX_CMD_ENTRY_(msg, 0, 0, 0, AfxSig_lwl, LRESULT (CWnd::*)(WPARAM, LPARAM), &ThisClass::fn)

// Reflected notifications, handled by the control itself. The plain form keeps the parent
// from seeing the notification; the _EX form's handler returns FALSE to let it through.
#define ON_CONTROL_REFLECT(code, fn) AFX_CMD_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, AfxSig_vv, void (CCmdTarget::*)(), &ThisClass::fn)
#define ON_CONTROL_REFLECT_EX(code, fn) AFX_CMD_ENTRY_(WM_REFLECT_BASE + WM_COMMAND, code, 0, 0, AfxSig_bv, BOOL (CCmdTarget::*)(), &ThisClass::fn)
#define ON_NOTIFY_REFLECT(code, fn) AFX_CMD_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, AfxSig_vNMHDRpl, void (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)
#define ON_NOTIFY_REFLECT_EX(code, fn) AFX_CMD_ENTRY_(WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0, AfxSig_bNMHDRpl, BOOL (CCmdTarget::*)(NMHDR*, LRESULT*), &ThisClass::fn)
#define ON_WM_CTLCOLOR_REFLECT() AFX_CMD_ENTRY_(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxSig_hDw, HBRUSH (CWnd::*)(CDC*, UINT), &ThisClass::CtlColor)

// Window messages, each to the handler of the conventional name.
#define AFX_WM_ENTRY_(msg, sig, type, fn) AFX_CMD_ENTRY_(msg, 0, 0, 0, sig, type, &ThisClass::fn)
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY_(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH (CWnd::*)(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY_(WM_KEYDOWN, AfxSig_vwww, void (CWnd::*)(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_TIMER() AFX_WM_ENTRY_(WM_TIMER, AfxSig_vt, void (CWnd::*)(UINT_PTR), OnTimer)
#define ON_WM_CREATE() AFX_WM_ENTRY_(WM_CREATE, AfxSig_is, int (CWnd::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DRAWITEM() AFX_WM_ENTRY_(WM_DRAWITEM, AfxSig_vOWNER, void (CWnd::*)(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_PAINT() AFX_WM_ENTRY_(WM_PAINT, AfxSig_vv, void (CWnd::*)(), OnPaint)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY_(WM_KILLFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnKillFocus)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY_(WM_SETFOCUS, AfxSig_vW, void (CWnd::*)(CWnd*), OnSetFocus)
#define ON_WM_DESTROY() AFX_WM_ENTRY_(WM_DESTROY, AfxSig_vv, void (CWnd::*)(), OnDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY_(WM_CLOSE, AfxSig_vv, void (CWnd::*)(), OnClose)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY_(WM_SETCURSOR, AfxSig_bWww, BOOL (CWnd::*)(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY_(WM_MOUSEMOVE, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY_(WM_LBUTTONDOWN, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY_(WM_LBUTTONUP, AfxSig_vwp, void (CWnd::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY_(WM_SYSCOLORCHANGE, AfxSig_vv, void (CWnd::*)(), OnSysColorChange)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY_(WM_ACTIVATE, AfxSig_vwWb, void (CWnd::*)(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ENABLE() AFX_WM_ENTRY_(WM_ENABLE, AfxSig_vb, void (CWnd::*)(BOOL), OnEnable)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY_(WM_CANCELMODE, AfxSig_vv, void (CWnd::*)(), OnCancelMode)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY_(WM_GETDLGCODE, AfxSig_wv, UINT (CWnd::*)(), OnGetDlgCode)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY_(WM_ERASEBKGND, AfxSig_bD, BOOL (CWnd::*)(CDC*), OnEraseBkgnd)
#define ON_WM_SIZE() AFX_WM_ENTRY_(WM_SIZE, AfxSig_vwii, void (CWnd::*)(UINT, int, int), OnSize)
#define ON_WM_ENTERSIZEMOVE() AFX_WM_ENTRY_(WM_ENTERSIZEMOVE, AfxSig_vv, void (CWnd::*)(), OnEnterSizeMove)
#define ON_WM_EXITSIZEMOVE() AFX_WM_ENTRY_(WM_EXITSIZEMOVE, AfxSig_vv, void (CWnd::*)(), OnExitSizeMove)

// The first entry of the chain of maps that matches, or NULL.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID);
