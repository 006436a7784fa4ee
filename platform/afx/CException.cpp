// Deleting and reporting exceptions.
#include "CException.h"
#include "AfxMessageBox.h"
#include "CString.h"

// Frees an exception only if its auto-delete flag is set, and reports it in a message box: the
// text comes from GetErrorMessage or, when that answers FALSE, from a string resource.
void CException::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (lpszError && nMaxError)
        *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char text[512];
    if (GetErrorMessage(text, sizeof text))
        return AfxMessageBox(text, nType);
    CString fallback;
    fallback.LoadString(nMessageID);
    return AfxMessageBox(fallback, nType);
}
