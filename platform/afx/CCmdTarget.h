// Base of every object that takes messages: it owns the root of the message-map chain and
// of the event-sink-map chain, and routes commands (WM_COMMAND ids) to ON_COMMAND entries.
#pragma once

#include "CObject.h"
#include "AfxMsgMap.h"
#include "AfxEventSinkMap.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;

    // Runs the handler of command nID with notification nCode; FALSE when there is none.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    // Runs the event-sink-map entry of control idCtrl and event dispid; FALSE when none.
    virtual BOOL OnEvent(UINT idCtrl, DISPID dispid, DISPPARAMS* pParams, HRESULT* phr);
    BOOL HasEventSinks(UINT idCtrl) const;

    static const AFX_MSGMAP* GetThisMessageMap();
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();

protected:
    virtual const AFX_MSGMAP* GetMessageMap() const;
    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;
};
