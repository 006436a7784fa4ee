// Mapping system errors to file-exception causes, and the message of a failed operation.
#include "CFileException.h"
#include <cstdio>

// Carries a failed operation from system error to readable text. ThrowOsError maps the code to a
// cause and passes both to AfxThrowFileException, which throws a heap object; the catcher then
// gets the text from GetErrorMessage. The system code is kept beside the cause because the mapping
// folds several codes into one.
CFileException::CFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName)
{
}

BOOL CFileException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!lpszError || !nMaxError)
        return FALSE;
    CString reason;
    // The default -1 and NO_ERROR have no system text and go to the numbered fallback below.
    if (m_lOsError > 0) {
        LPSTR text = nullptr;
        // The system allocates the text, so it must go back through LocalFree. Inserts are ignored
        // because no arguments are passed for placeholders in the message.
        if (FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(m_lOsError), 0,
                           reinterpret_cast<LPSTR>(&text), 0, nullptr) && text) {
            reason = text;
            LocalFree(text);
            // System messages end in a line break, which would otherwise show up in the message.
            reason.TrimRight();
        }
    }
    if (reason.IsEmpty())
        reason.Format("File error %d (system error %ld).", m_cause, m_lOsError);
    CString message = m_strFileName.IsEmpty() ? reason : m_strFileName + ": " + reason;
    // Copies at most nMaxError - 1 characters and always ends them with a zero.
    lstrcpynA(lpszError, message, static_cast<int>(nMaxError));
    return TRUE;
}

int CFileException::OsErrorToException(LONG lOsError)
{
    // Codes not listed become genericException, so a caller that needs the exact reason must look
    // at m_lOsError.
    switch (lOsError) {
    case NO_ERROR: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_BAD_NETPATH:
    case ERROR_DIRECTORY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_CANNOT_MAKE: return directoryFull;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: return badSeek;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE: return hardIO;
    default: return genericException;
    }
}

void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName)
{
    AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

namespace {

// Sets the thread's last error while the throw unwinds this frame, that is after the
// runtime's first-throw set-up, which clears it.
struct LastErrorOnUnwind {
    DWORD error;
    ~LastErrorOnUnwind() { SetLastError(error); }
};

} // namespace

void AfxThrowFileException(int cause, LONG lOsError, LPCSTR lpszFileName)
{
    // COM method shells turn an unknown exception into HRESULT_FROM_WIN32(GetLastError()):
    // a file failure must not come out there as S_OK.
    CFileException* e = new CFileException(cause, lOsError, lpszFileName);
    // Declared after the allocation, so its destructor runs as the throw leaves this function.
    // Codes of 0 or below become ERROR_GEN_FAILURE, so the last error it sets is never zero.
    LastErrorOnUnwind keep{lOsError > 0 ? static_cast<DWORD>(lOsError) : ERROR_GEN_FAILURE};
    throw e;
}
