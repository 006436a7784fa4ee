// Message maps of windows on this layer: the class lists the messages it handles and chains
// to its base for the rest.
//
//     BEGIN_MSG_MAP(CThing)
//         MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
//         CHAIN_MSG_MAP(CComControl<CThing>)
//     END_MSG_MAP()
//
// A handler is LRESULT OnX(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled); it
// finds bHandled TRUE and clears it to let the message go on down the map.
#pragma once

#include <windows.h>

class CMessageMap {
public:
    // TRUE when the map handled the message; lResult is then the answer.
    virtual BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                      LRESULT& lResult, DWORD dwMsgMapID = 0) = 0;
};

#define BEGIN_MSG_MAP(theClass)                                                       \
public:                                                                               \
    BOOL ProcessWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,     \
                              LRESULT& lResult, DWORD dwMsgMapID = 0) override        \
    {                                                                                 \
        BOOL bHandled = TRUE;                                                         \
        (void)hWnd;                                                                   \
        (void)bHandled;                                                               \
        (void)lResult;                                                                \
        (void)dwMsgMapID;
#define MESSAGE_HANDLER(msg, func)                                                    \
        if (uMsg == (msg)) {                                                          \
            bHandled = TRUE;                                                          \
            lResult = func(uMsg, wParam, lParam, bHandled);                           \
            if (bHandled)                                                             \
                return TRUE;                                                          \
        }
#define MESSAGE_RANGE_HANDLER(msgFirst, msgLast, func)                                \
        if (uMsg >= (msgFirst) && uMsg <= (msgLast)) {                                \
            bHandled = TRUE;                                                          \
            lResult = func(uMsg, wParam, lParam, bHandled);                           \
            if (bHandled)                                                             \
                return TRUE;                                                          \
        }
#define CHAIN_MSG_MAP(theChainClass)                                                  \
        if (theChainClass::ProcessWindowMessage(hWnd, uMsg, wParam, lParam, lResult,  \
                                                dwMsgMapID))                          \
            return TRUE;
#define END_MSG_MAP()                                                                 \
        return FALSE;                                                                 \
    }
