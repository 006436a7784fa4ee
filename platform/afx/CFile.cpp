// CFile over CreateFile/ReadFile/WriteFile with the classic open flags.
#include "CFile.h"
#include "CFileException.h"
#include <algorithm>

// Wraps one Win32 file handle, with hFileNull as the closed state. Open turns flag bits into
// CreateFile arguments and answers FALSE on failure, while the other operations throw through
// ThrowLastError, which reads the thread's last error and so must follow the failed call directly.
// Close and Abort both return the object to the closed state, but only Close reports a failed
// CloseHandle.
const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) : CFile()
{
    CFileException error;
    // Inside this constructor the call reaches CFile::Open even when a derived class overrides it.
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile()
{
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    if (m_hFile != hFileNull)
        Abort();
    m_strFileName.Empty();
    char full[MAX_PATH];
    DWORD n = lpszFileName ? GetFullPathNameA(lpszFileName, MAX_PATH, full, nullptr) : 0;
    // When the buffer is too small, GetFullPathName returns the size it needs, so a result of
    // MAX_PATH or more means full is not usable and the name is kept as passed.
    m_strFileName = n > 0 && n < MAX_PATH ? CString(full) : CString(lpszFileName);

    DWORD access = 0;
    // Access, sharing and creation are separate bit groups. For 0x1021 the low bits give
    // GENERIC_WRITE, 0x20 gives FILE_SHARE_READ and 0x1000 gives CREATE_ALWAYS.
    switch (nOpenFlags & 3) {
    case modeRead: access = GENERIC_READ; break;
    case modeWrite: access = GENERIC_WRITE; break;
    default: access = GENERIC_READ | GENERIC_WRITE; break;
    }
    DWORD share = 0;
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite: share = FILE_SHARE_READ; break;
    case shareDenyRead: share = FILE_SHARE_WRITE; break;
    case shareDenyNone: share = FILE_SHARE_READ | FILE_SHARE_WRITE; break;
    default: share = 0; break;
    }
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, (nOpenFlags & modeNoInherit) ? FALSE : TRUE};
    DWORD disposition = OPEN_EXISTING;
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;

    HANDLE h = lpszFileName ? CreateFileA(lpszFileName, access, share, &sa, disposition,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)
                            : INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE) {
        // Read before the string assignment below, which could change the thread's last error.
        LONG osError = lpszFileName ? static_cast<LONG>(GetLastError()) : ERROR_INVALID_NAME;
        if (pError) {
            pError->m_lOsError = osError;
            pError->m_cause = CFileException::OsErrorToException(osError);
            pError->m_strFileName = m_strFileName;
        }
        return FALSE;
    }
    m_hFile = h;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

void CFile::Close()
{
    BOOL ok = TRUE;
    if (m_hFile != hFileNull)
        ok = CloseHandle(m_hFile);
    // The members are reset before any throw, so the destructor does not close the same handle
    // again.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (!ok)
        ThrowLastError();
}

void CFile::Abort()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}

UINT CFile::Read(void* lpBuf, UINT nCount)
{
    DWORD done = 0;
    // A read at the end of the file succeeds with fewer bytes, possibly 0; callers must check the
    // count, as nothing is thrown.
    if (nCount && !ReadFile(m_hFile, lpBuf, nCount, &done, nullptr))
        ThrowLastError();
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount)
{
    DWORD done = 0;
    if (!nCount)
        return;
    if (!WriteFile(m_hFile, lpBuf, nCount, &done, nullptr))
        ThrowLastError();
    // A short write counts as success for WriteFile and leaves no error code to read, so the cause
    // is given here.
    if (done != nCount)
        AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

LONG CFile::Seek(LONG lOff, UINT nFrom)
{
    DWORD method = nFrom == begin ? FILE_BEGIN : nFrom == current ? FILE_CURRENT : FILE_END;
    // 0xFFFFFFFF can be a real low half of a position as well as the failure mark. Clearing the
    // last error first lets the test below tell them apart; GetPosition and GetLength do the same.
    SetLastError(NO_ERROR);
    DWORD pos = SetFilePointer(m_hFile, lOff, nullptr, method);
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        ThrowLastError();
    return static_cast<LONG>(pos);
}

DWORD CFile::GetPosition() const
{
    SetLastError(NO_ERROR);
    DWORD pos = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
    if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR)
        ThrowLastError();
    return pos;
}

DWORD CFile::GetLength() const
{
    SetLastError(NO_ERROR);
    DWORD size = GetFileSize(m_hFile, nullptr);
    if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR)
        ThrowLastError();
    return size;
}

void CFile::SetLength(DWORD dwNewLen)
{
    // SetEndOfFile cuts or extends at the current position, so the file pointer is moved first and
    // stays at the new end.
    Seek(static_cast<LONG>(dwNewLen), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
}

void CFile::Flush()
{
    if (m_hFile != hFileNull && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

CString CFile::GetFileName() const
{
    // For C:\data\a.txt the last separator is at 7 and Mid(8) gives a.txt. Without a separator
    // both searches give -1, and the whole name is returned.
    int cut = std::max(m_strFileName.ReverseFind('\\'), m_strFileName.ReverseFind('/'));
    return m_strFileName.Mid(cut + 1);
}

void CFile::ThrowLastError() const
{
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}
