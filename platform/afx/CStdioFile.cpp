// Text translation is done here rather than by the C runtime's streams, so the file stays
// a plain Win32 handle that CFile's operations and errors apply to unchanged.
#include "CStdioFile.h"
#include "CFileException.h"
#include <cstring>
#include <string>

// Reads and writes go through a 512-byte read-ahead buffer and a newline translation laid over
// CFile. Input climbs from PeekRaw through NextRaw and NextChar to Read and both ReadStrings, and
// the bytes from m_nBufPos up to m_nBufEnd are fetched but not yet consumed. The Win32 file
// pointer therefore runs ahead of the caller's position. Write, Seek, SetLength and Flush call
// DropReadAhead first so that they act at the caller's position.
CStdioFile::CStdioFile() : m_bText(true), m_buffer(), m_nBufPos(0), m_nBufEnd(0) {}

CStdioFile::CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags) : CStdioFile()
{
    CFileException error;
    if (!Open(lpszFileName, nOpenFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

BOOL CStdioFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError)
{
    m_nBufPos = m_nBufEnd = 0;
    // Text is the default: only typeBinary turns it off, and both flags are stripped before CFile
    // sees them.
    m_bText = (nOpenFlags & typeBinary) == 0;
    return CFile::Open(lpszFileName, nOpenFlags & ~(typeText | typeBinary), pError);
}

void CStdioFile::Close()
{
    m_nBufPos = m_nBufEnd = 0;
    CFile::Close();
}

void CStdioFile::Abort()
{
    m_nBufPos = m_nBufEnd = 0;
    CFile::Abort();
}

// Bytes come back as 0 to 255, so 0xFF cannot be mistaken for the -1 that marks the end. At the
// end the range stays empty, so a later call tries the file again.
int CStdioFile::PeekRaw()
{
    if (m_nBufPos == m_nBufEnd) {
        DWORD got = CFile::Read(m_buffer, sizeof m_buffer);
        m_nBufPos = 0;
        m_nBufEnd = got;
        if (!got)
            return -1;
    }
    return static_cast<unsigned char>(m_buffer[m_nBufPos]);
}

int CStdioFile::NextRaw()
{
    int c = PeekRaw();
    if (c >= 0)
        ++m_nBufPos;
    return c;
}

int CStdioFile::NextChar()
{
    int c = NextRaw();
    // The peek may refill the buffer, so a pair split across two blocks still becomes one "\n". A
    // lone "\r" is returned as it is.
    if (m_bText && c == '\r' && PeekRaw() == '\n')
        c = NextRaw();
    return c;
}

// After 512 bytes fetched and 100 consumed, this seeks by -412, to offset 100.
void CStdioFile::DropReadAhead()
{
    LONG unread = static_cast<LONG>(m_nBufEnd - m_nBufPos);
    m_nBufPos = m_nBufEnd = 0;
    if (unread)
        CFile::Seek(-unread, current);
}

UINT CStdioFile::Read(void* lpBuf, UINT nCount)
{
    char* out = static_cast<char*>(lpBuf);
    UINT done = 0;
    for (int c; done < nCount && (c = NextChar()) >= 0;)
        out[done++] = static_cast<char>(c);
    return done;
}

void CStdioFile::Write(const void* lpBuf, UINT nCount)
{
    DropReadAhead();
    if (!m_bText) {
        CFile::Write(lpBuf, nCount);
        return;
    }
    const char* in = static_cast<const char*>(lpBuf);
    std::string out;
    out.reserve(nCount + nCount / 8);
    for (UINT i = 0; i < nCount; ++i) {
        // "a\nb" goes out as four bytes.
        if (in[i] == '\n')
            out += '\r';
        out += in[i];
    }
    CFile::Write(out.data(), static_cast<UINT>(out.size()));
}

LONG CStdioFile::Seek(LONG lOff, UINT nFrom)
{
    DropReadAhead();
    return CFile::Seek(lOff, nFrom);
}

DWORD CStdioFile::GetPosition() const
{
    // Counts bytes in the file, not translated characters: 512 - (512 - 100) = 100.
    return CFile::GetPosition() - (m_nBufEnd - m_nBufPos);
}

void CStdioFile::SetLength(DWORD dwNewLen)
{
    DropReadAhead();
    CFile::SetLength(dwNewLen);
}

void CStdioFile::Flush()
{
    DropReadAhead();
    CFile::Flush();
}

void CStdioFile::WriteString(LPCSTR lpsz)
{
    if (lpsz)
        Write(lpsz, static_cast<UINT>(strlen(lpsz)));
}

LPSTR CStdioFile::ReadString(LPSTR lpsz, UINT nMax)
{
    if (!lpsz || nMax == 0)
        return nullptr;
    UINT done = 0;
    int c = 0;
    // One place is kept for the NUL: with nMax 4, "abcdef\n" comes back as "abc", "def" and "\n".
    while (done + 1 < nMax && (c = NextChar()) >= 0) {
        lpsz[done++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    lpsz[done] = '\0';
    return done ? lpsz : nullptr;
}

BOOL CStdioFile::ReadString(CString& rString)
{
    std::string line;
    // Reading one character ahead tells an empty line (TRUE) from the end of the file (FALSE). A
    // last line without "\n" still counts.
    int c = NextChar();
    if (c < 0) {
        rString.Empty();
        return FALSE;
    }
    for (; c >= 0 && c != '\n'; c = NextChar())
        line += static_cast<char>(c);
    rString = CString(line.data(), static_cast<int>(line.size()));
    return TRUE;
}
