// A failed file operation: the framework's cause, the system's error code and the file.
#pragma once

#include "CException.h"
#include "CString.h"

// Holds a portable cause next to the raw system code, so a handler can branch on m_cause while the
// message still uses the system's own wording.
class CFileException : public CException {
public:
    // Values count up from 0, so diskFull is 13. An entry put in the middle would renumber those
    // after it, and the fallback message prints these numbers.
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);

    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) override;

    static int OsErrorToException(LONG lOsError);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);

    int m_cause;
    LONG m_lOsError;            // -1 when no system error applies
    CString m_strFileName;
};

[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
