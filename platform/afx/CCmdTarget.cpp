// Command routing and event dispatch over the static maps.
#include "CCmdTarget.h"
#include "CString.h"

// Finds handlers in static tables and calls them. Both kinds of lookup walk a class's entries,
// then its base's, until a root map whose base getter is null. OnCmdMsg calls command handlers
// directly, while OnEvent first has ConvertArgument turn each VARIANT into a pointer-sized value
// and then picks a call form by argument count.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {
// The root tables hold just their terminator, so the walks need no check for an empty table.
const AFX_MSGMAP_ENTRY g_noMessages[] = { { 0, 0, 0, 0, AfxSig_end, nullptr } };
const AFX_MSGMAP g_rootMessageMap = { nullptr, g_noMessages };
const AFX_EVENTSINKMAP_ENTRY g_noEvents[] = { { 0, 0, nullptr, nullptr } };
const AFX_EVENTSINKMAP g_rootEventSinkMap = { nullptr, g_noEvents };
} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() { return &g_rootMessageMap; }
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return &g_rootMessageMap; }
const AFX_EVENTSINKMAP* CCmdTarget::GetThisEventSinkMap() { return &g_rootEventSinkMap; }
const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const { return &g_rootEventSinkMap; }

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* pMap, UINT nMessage, UINT nCode, UINT nID)
{
    for (; pMap; pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // The first match wins, so a derived class's entry hides its base's. The id range includes
        // both ends: 100 to 109 takes 109 but not 110.
        for (const AFX_MSGMAP_ENTRY* e = pMap->lpEntries; e->nSig != AfxSig_end; ++e)
            if (e->nMessage == nMessage && e->nCode == nCode && nID >= e->nID && nID <= e->nLastID)
                return e;
        if (pMap->pfnGetBaseMap == nullptr)
            break;
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void*, void*)
{
    const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(nCode), nID);
    // pfn is called below without a cast, so an entry with another signature counts as not
    // handled.
    if (!e || e->nSig != AfxSig_vv)
        return FALSE;
    // Nothing of this object is touched after the handler: it may delete it.
    (this->*e->pfn)();
    return TRUE;
}

BOOL CCmdTarget::HasEventSinks(UINT idCtrl) const
{
    for (const AFX_EVENTSINKMAP* m = GetEventSinkMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const AFX_EVENTSINKMAP_ENTRY* e = m->lpEntries; e->pfn; ++e)
            if (e->nCtrlID == idCtrl)
                return TRUE;
        if (!m->pfnGetBaseMap)
            break;
    }
    return FALSE;
}

namespace {

// One argument as the handler takes it: integer-sized values and pointers only.
bool ConvertArgument(char vt, VARIANT* pArg, UINT_PTR* pOut, VARIANT* pTemp, CString* pText)
{
    VARTYPE want = static_cast<VARTYPE>(static_cast<unsigned char>(vt));
    if (want & 0x40) {          // by reference: hand over the pointer the caller gave
        VARTYPE base = static_cast<VARTYPE>(want & ~0x40);
        if (base == VT_VARIANT) {
            *pOut = reinterpret_cast<UINT_PTR>(pArg);
            return true;
        }
        // The handler may write through this pointer, so nothing is converted and the type must
        // match exactly: 0x43 accepts only VT_I4 | VT_BYREF.
        if (V_VT(pArg) != (base | VT_BYREF))
            return false;
        *pOut = reinterpret_cast<UINT_PTR>(V_BYREF(pArg));
        return true;
    }
    if (want == VT_VARIANT) {
        *pOut = reinterpret_cast<UINT_PTR>(pArg);
        return true;
    }
    // The converted value lives in pTemp, or pText for strings. Both belong to OnEvent, so the
    // pointers taken from them last until the handler has returned.
    if (FAILED(VariantChangeType(pTemp, pArg, 0, want)))
        return false;
    switch (want) {
    // Going through INT_PTR extends the sign, so -1 is still -1 at pointer width.
    case VT_I2: *pOut = static_cast<UINT_PTR>(static_cast<INT_PTR>(V_I2(pTemp))); return true;
    case VT_I4: *pOut = static_cast<UINT_PTR>(static_cast<INT_PTR>(V_I4(pTemp))); return true;
    // VARIANT_TRUE is -1, but a BOOL handler gets 1.
    case VT_BOOL: *pOut = V_BOOL(pTemp) ? TRUE : FALSE; return true;
    case VT_BSTR: *pText = V_BSTR(pTemp); *pOut = reinterpret_cast<UINT_PTR>(pText->GetString()); return true;
    case VT_DISPATCH: *pOut = reinterpret_cast<UINT_PTR>(V_DISPATCH(pTemp)); return true;
    case VT_UNKNOWN: *pOut = reinterpret_cast<UINT_PTR>(V_UNKNOWN(pTemp)); return true;
    default: return false;
    }
}

} // namespace

// Returns whether an entry matched, not whether the handler ran: a matched event with unsuitable
// arguments gives TRUE and an error in phr.
BOOL CCmdTarget::OnEvent(UINT idCtrl, DISPID dispid, DISPPARAMS* pParams, HRESULT* phr)
{
    const AFX_EVENTSINKMAP_ENTRY* entry = nullptr;
    for (const AFX_EVENTSINKMAP* m = GetEventSinkMap(); m && !entry; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const AFX_EVENTSINKMAP_ENTRY* e = m->lpEntries; e->pfn; ++e)
            if (e->nCtrlID == idCtrl && e->dispid == dispid) {
                entry = e;
                break;
            }
        if (!m->pfnGetBaseMap)
            break;
    }
    *phr = S_OK;
    if (!entry)
        return FALSE;

    const UINT count = static_cast<UINT>(lstrlenA(entry->pbParams));
    UINT given = pParams ? pParams->cArgs : 0;
    // Surplus arguments are accepted and ignored; a[] has room for four.
    if (count > 4 || given < count) {
        *phr = count > 4 ? DISP_E_TYPEMISMATCH : DISP_E_BADPARAMCOUNT;
        return TRUE;
    }
    UINT_PTR a[4] = {};
    VARIANT temps[4];
    CString texts[4];
    for (UINT i = 0; i < 4; ++i)
        VariantInit(&temps[i]);
    // The first failed conversion ends the loop, and the handler is then not called. With given 3
    // and count 2, parameter 0 reads rgvarg[2], parameter 1 reads rgvarg[1], and rgvarg[0] is
    // ignored.
    bool ok = true;
    // Arguments arrive last first.
    for (UINT i = 0; i < count && ok; ++i)
        ok = ConvertArgument(entry->pbParams[i], &pParams->rgvarg[given - 1 - i], &a[i], &temps[i], &texts[i]);
    // The real parameter types are not known here. The casts rely on each argument filling one
    // pointer-sized slot, which is why ConvertArgument refuses types such as VT_R8.
    if (ok) {
        typedef void (CCmdTarget::*P0)();
        typedef void (CCmdTarget::*P1)(UINT_PTR);
        typedef void (CCmdTarget::*P2)(UINT_PTR, UINT_PTR);
        typedef void (CCmdTarget::*P3)(UINT_PTR, UINT_PTR, UINT_PTR);
        typedef void (CCmdTarget::*P4)(UINT_PTR, UINT_PTR, UINT_PTR, UINT_PTR);
        switch (count) {
        case 0: (this->*AfxMemberCast<P0>(entry->pfn))(); break;
        case 1: (this->*AfxMemberCast<P1>(entry->pfn))(a[0]); break;
        case 2: (this->*AfxMemberCast<P2>(entry->pfn))(a[0], a[1]); break;
        case 3: (this->*AfxMemberCast<P3>(entry->pfn))(a[0], a[1], a[2]); break;
        default: (this->*AfxMemberCast<P4>(entry->pfn))(a[0], a[1], a[2], a[3]); break;
        }
    } else {
        *phr = DISP_E_TYPEMISMATCH;
    }
    // Clears all four because each was initialised; an unused one is still VT_EMPTY. Only locals
    // are touched after the handler.
    for (UINT i = 0; i < 4; ++i)
        VariantClear(&temps[i]);
    return TRUE;
}
