// A text file: lines are written and read with "\n" in memory and "\r\n" in the file
// (unless opened with typeBinary). Reading goes through a small read-ahead buffer.
#pragma once

#include "CFile.h"

class CStdioFile : public CFile {
public:
    CStdioFile();
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);   // raises CFileException* on failure

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    void Close() override;
    void Abort() override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    DWORD GetPosition() const override;
    void SetLength(DWORD dwNewLen) override;
    void Flush() override;

    virtual void WriteString(LPCSTR lpsz);
    // Up to nMax - 1 characters, ending after the first "\n" (kept); NULL at end of file.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    // One line without its "\n"; FALSE at end of file.
    virtual BOOL ReadString(CString& rString);

private:
    int PeekRaw();
    int NextRaw();
    int NextChar();             // one character with "\r\n" read as "\n"; -1 at end
    void DropReadAhead();       // moves the file pointer back to the first unread byte

    bool m_bText;
    char m_buffer[512];
    DWORD m_nBufPos;
    DWORD m_nBufEnd;
};
