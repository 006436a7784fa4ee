// Base of the framework's exceptions. They are thrown as pointers to heap objects
// (throw new CFileException...), caught as pointers and freed by the catcher with Delete().
#pragma once

#include "CObject.h"
#include <windows.h>

class CException : public CObject {
public:
    CException() : m_bAutoDelete(TRUE) {}
    explicit CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

    // Frees an exception made with new; one built on the stack passes FALSE to its constructor.
    void Delete();

    // Copies a text describing the error (truncated to nMaxError - 1 characters).
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr);
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

protected:
    BOOL m_bAutoDelete;
};
