// Event sink maps: which handler of a dialog runs for event DISPID d of its ActiveX control
// with id n. BEGIN_EVENTSINK_MAP(class, base) ... ON_EVENT(class, id, dispid, handler, params)
// ... END_EVENTSINK_MAP(); params is a string of VTS_* codes. Handlers return void and take
// at most four arguments of integer or pointer size (VTS_I2, VTS_I4, VTS_BOOL, VTS_BSTR as
// LPCSTR, VTS_DISPATCH, VTS_UNKNOWN, VTS_PI4, VTS_PBOOL, VTS_PVARIANT, VTS_VARIANT as
// const VARIANT*); an entry the dispatcher cannot call answers DISP_E_TYPEMISMATCH.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include "AfxMsgMap.h"

class CCmdTarget;
typedef void (CCmdTarget::*AFX_PEVENT)();

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtrlID;
    DISPID dispid;
    LPCSTR pbParams;            // VTS_* codes, one character per argument
    AFX_PEVENT pfn;
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"

#define DECLARE_EVENTSINK_MAP() \
protected: \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap(); \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass) \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap() \
    { \
        typedef baseClass TheBaseClass; \
        static const AFX_EVENTSINKMAP_ENTRY _eventEntries[] = {

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams) \
            { static_cast<UINT>(id), static_cast<DISPID>(dispid), vtsParams, \
              AfxMemberCast<AFX_PEVENT>(&theClass::pfnHandler) },

#define END_EVENTSINK_MAP() \
            { 0, 0, nullptr, nullptr } \
        }; \
        static const AFX_EVENTSINKMAP eventsinkMap = { &TheBaseClass::GetThisEventSinkMap, &_eventEntries[0] }; \
        return &eventsinkMap; \
    }
