/* A recordset that passes the framework's calls on to a real one and misbehaves on request.
   Written against the interface's C layout, so that only the members the framework calls
   need a body; the others are never reached. */
#include "ProbeRecordset.h"
#include "AdoInterfaces.h"
#include <stdlib.h>

typedef struct Probe {
    /* Must stay the first member: callers hold the address of iface, and Of and free use that same
       address as the Probe. */
    _Recordset iface;
    LONG refs;
    /* A reference owned by the probe, given back when its own count reaches zero. */
    _Recordset* inner;
    BOOL closeOnOpen;
    BOOL stuck;
    LONG opens;
    LONG moves;
} Probe;

static Probe* Of(void* p) { return (Probe*)p; }

static HRESULT STDMETHODCALLTYPE QueryInterface(_Recordset* This, REFIID iid, void** out)
{
    /* One vtable serves the whole inheritance chain of _Recordset. Other interfaces are refused
       rather than asked of inner, so no caller gets past the probe that way. */
    if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IDispatch) ||
        IsEqualIID(iid, &IID__ADO) || IsEqualIID(iid, &IID_Recordset15) ||
        IsEqualIID(iid, &IID_Recordset20) || IsEqualIID(iid, &IID_Recordset21) ||
        IsEqualIID(iid, &IID__Recordset)) {
        *out = This;
        InterlockedIncrement(&Of(This)->refs);
        return S_OK;
    }
    *out = NULL;
    return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE AddRef(_Recordset* This) { return InterlockedIncrement(&Of(This)->refs); }

static ULONG STDMETHODCALLTYPE Release(_Recordset* This)
{
    LONG left = InterlockedDecrement(&Of(This)->refs);
    if (left == 0) {
        /* Before the free, since inner is read from the memory about to go; left is a local copy
           for the same reason. */
        Of(This)->inner->lpVtbl->Release(Of(This)->inner);
        free(This);
    }
    return left;
}

static HRESULT STDMETHODCALLTYPE Open(_Recordset* This, VARIANT source, VARIANT connection, LONG cursorType,
                                     LONG lockType, LONG options)
{
    Probe* probe = Of(This);
    ++probe->opens;
    /* Only a connection passed as VT_UNKNOWN sets this off; with another variant type the request
       stays armed for a later Open. */
    if (probe->closeOnOpen && connection.vt == VT_UNKNOWN && connection.punkVal) {
        _Connection* target = NULL;
        probe->closeOnOpen = FALSE;
        if (SUCCEEDED(connection.punkVal->lpVtbl->QueryInterface(connection.punkVal, &IID__Connection,
                                                                  (void**)&target))) {
            target->lpVtbl->Close(target);
            target->lpVtbl->Release(target);
        }
    }
    /* The inner recordset still gets the call after the close, so the caller sees the provider's
       own result for a closed connection. */
    return probe->inner->lpVtbl->Open(probe->inner, source, connection, cursorType, lockType, options);
}

static HRESULT STDMETHODCALLTYPE put_PageSize(_Recordset* This, LONG size)
{
    return Of(This)->inner->lpVtbl->put_PageSize(Of(This)->inner, size);
}

static HRESULT STDMETHODCALLTYPE get_EOF(_Recordset* This, VARIANT_BOOL* atEnd)
{
    /* The inner recordset is not asked, so a loop that waits for the end has to stop by itself. */
    if (Of(This)->stuck) {
        *atEnd = VARIANT_FALSE;
        return S_OK;
    }
    return Of(This)->inner->lpVtbl->get_EOF(Of(This)->inner, atEnd);
}

static HRESULT STDMETHODCALLTYPE MoveNext(_Recordset* This)
{
    /* Counted before the stuck check, so failed attempts count too: one move tried three times
       gives 3. While stuck, the inner cursor keeps its row and get_Fields still reads it. */
    ++Of(This)->moves;
    if (Of(This)->stuck)
        return E_FAIL;
    return Of(This)->inner->lpVtbl->MoveNext(Of(This)->inner);
}

static HRESULT STDMETHODCALLTYPE get_Fields(_Recordset* This, Fields** fields)
{
    return Of(This)->inner->lpVtbl->get_Fields(Of(This)->inner, fields);
}

static HRESULT STDMETHODCALLTYPE Close(_Recordset* This)
{
    return Of(This)->inner->lpVtbl->Close(Of(This)->inner);
}

/* Static storage starts zeroed, so a member not set in ProbeRecordsetCreate stays a null pointer,
   and calling it would crash. */
static _RecordsetVtbl g_vtbl;

IUnknown* ProbeRecordsetCreate(IUnknown* inner)
{
    /* Zeroed memory means both misbehaviours start switched off and both counters at 0. */
    Probe* probe = (Probe*)calloc(1, sizeof(Probe));
    if (!probe)
        return NULL;
    /* The table is shared by all probes and filled by the first; QueryInterface doubles as the
       mark that this is done. */
    if (!g_vtbl.QueryInterface) {
        g_vtbl.QueryInterface = QueryInterface;
        g_vtbl.AddRef = AddRef;
        g_vtbl.Release = Release;
        g_vtbl.Open = Open;
        g_vtbl.put_PageSize = put_PageSize;
        g_vtbl.get_EOF = get_EOF;
        g_vtbl.MoveNext = MoveNext;
        g_vtbl.get_Fields = get_Fields;
        g_vtbl.Close = Close;
    }
    /* Success stores the probe's own reference to inner. On failure there is none to release, so
       freeing the memory is enough. */
    if (FAILED(inner->lpVtbl->QueryInterface(inner, &IID__Recordset, (void**)&probe->inner))) {
        free(probe);
        return NULL;
    }
    probe->iface.lpVtbl = &g_vtbl;
    /* This first reference belongs to the caller, who ends it with Release. */
    probe->refs = 1;
    return (IUnknown*)&probe->iface;
}

/* These four cast without a check: probe must be a pointer that came from ProbeRecordsetCreate and
   is still referenced. */
void ProbeRecordsetCloseConnectionOnOpen(IUnknown* probe) { Of(probe)->closeOnOpen = TRUE; }
void ProbeRecordsetStick(IUnknown* probe) { Of(probe)->stuck = TRUE; }
long ProbeRecordsetOpens(IUnknown* probe) { return Of(probe)->opens; }
long ProbeRecordsetMoves(IUnknown* probe) { return Of(probe)->moves; }
