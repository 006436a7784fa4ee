// Text files: appending keeps what was written before, "\n" becomes "\r\n" in the file
// and back, and a failed open raises CFileException* as the modules expect.
#include <afx.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Writes text through CStdioFile and compares it with the raw bytes that Bytes and PutBytes move
// through a plain CFile, so every translated line end is visible. All tests share one path in a
// temporary folder named after the process. SetUp removes a leftover file, and TearDown deletes
// the file before the folder, because only an empty folder can be removed.
class TextFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        m_dir.Format("%safx_files_%lu", dir, GetCurrentProcessId());
        CreateDirectoryA(m_dir, nullptr);
        m_path = m_dir + "\\SQLCommands.txt";
        DeleteFileA(m_path);
    }
    void TearDown() override
    {
        DeleteFileA(m_path);
        RemoveDirectoryA(m_dir);
    }

    std::string Bytes()
    {
        CFile file(m_path, CFile::modeRead);
        std::string out(file.GetLength(), '\0');
        // Cuts the buffer to what was really read, so a short read does not leave trailing zero
        // bytes in the comparison.
        out.resize(file.Read(&out[0], static_cast<UINT>(out.size())));
        return out;
    }
    void PutBytes(const std::string& bytes)
    {
        CFile file(m_path, CFile::modeCreate | CFile::modeWrite);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    void Append(LPCSTR text)
    {
        // modeCreate with modeNoTruncate makes a missing file but keeps an existing one's
        // contents. The position starts at 0, hence the SeekToEnd before writing.
        CStdioFile file(m_path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite |
                                    CFile::shareExclusive | CFile::typeText);
        file.SeekToEnd();
        file.WriteString(text);
        // Text mode puts a "\r" before each "\n" even when one is there already, so this is stored
        // as "\r\r\n\r\r\n".
        file.WriteString("\r\n\r\n");
        file.Close();
    }

    CString m_dir;
    CString m_path;
};

} // namespace

TEST_F(TextFile, AppendKeepsEarlierContents)
{
    Append("INSERT INTO Ζυγοί");
    Append("");
    Append("ένα\nδύο");
    EXPECT_EQ("INSERT INTO Ζυγοί\r\r\n\r\r\n"
              "\r\r\n\r\r\n"
              "ένα\r\nδύο\r\r\n\r\r\n",
              Bytes());
}

TEST_F(TextFile, TranslatesLineFeedsOnlyInTextMode)
{
    struct {
        UINT type;
        const char* written;
        const char* stored;
    } cases[] = {
        {CFile::typeText, "α\nβ\n", "α\r\nβ\r\n"},
        {CFile::typeText, "\r\n", "\r\r\n"},
        {0, "α\nβ", "α\r\nβ"},                   // text unless asked for binary
        {CFile::typeBinary, "α\nβ\r\n", "α\nβ\r\n"},
    };
    for (const auto& c : cases) {
        // modeCreate without modeNoTruncate empties the file, so nothing from the previous case
        // remains.
        CStdioFile file(m_path, CFile::modeCreate | CFile::modeWrite | c.type);
        file.WriteString(c.written);
        // Buffered text must reach the file before Bytes opens it again, while this object is
        // still in scope.
        file.Close();
        EXPECT_EQ(std::string(c.stored), Bytes()) << c.written;
    }
}

TEST_F(TextFile, ReadsLinesBack)
{
    // A "\r\n" split across the read-ahead buffer's edge is still one line end.
    std::string longLine(511, 'x');
    // Mixes "\r\n" with a bare "\n", holds an empty line and ends without a line end; the last
    // line must still be returned.
    PutBytes("ένα\r\nδύο\n\r\n" + longLine + "\r\nτέλος");
    CStdioFile file(m_path, CFile::modeRead);
    const char* expected[] = {"ένα", "δύο", "", longLine.c_str(), "τέλος"};
    CString line;
    for (const char* want : expected) {
        ASSERT_TRUE(file.ReadString(line)) << want;
        EXPECT_EQ(std::string(want), std::string(line));
    }
    // At the end of the file the call fails and also empties the string, so the previous line does
    // not linger in it.
    EXPECT_FALSE(file.ReadString(line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST_F(TextFile, PositionCountsWhatWasRead)
{
    PutBytes("πρώτη\r\nδεύτερη\r\n");
    CStdioFile file(m_path, CFile::modeReadWrite);
    char buffer[64];
    ASSERT_NE(nullptr, file.ReadString(buffer, sizeof buffer));
    EXPECT_STREQ("πρώτη\n", buffer);
    // The buffer holds a single "\n", but the position counts the stored "\r\n": 5 letters at one
    // byte each plus 2 make 7.
    EXPECT_EQ(7u, file.GetPosition());
    file.WriteString("ΤΡΙΤΗ\n");                // overwrites from the logical position
    file.Close();
    // The new text takes 5 + 2 = 7 bytes and covers exactly the 7 letters of the second line,
    // whose own "\r\n" therefore stays behind.
    EXPECT_EQ("πρώτη\r\nΤΡΙΤΗ\r\n\r\n", Bytes());
}

TEST_F(TextFile, FailedOpenRaisesFileException)
{
    // Share mode 0 refuses every other open while this handle lives, which produces the sharing
    // violation of the third case.
    HANDLE held = CreateFileA(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    struct {
        const char* what;
        CString path;
        UINT flags;
        int cause;
        LONG osError;
    } cases[] = {
        {"missing folder", m_dir + "\\λείπει\\SQLCommands.txt",
         CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite, CFileException::badPath,
         ERROR_PATH_NOT_FOUND},
        {"missing file", m_dir + "\\λείπει.txt", CFile::modeRead, CFileException::fileNotFound,
         ERROR_FILE_NOT_FOUND},
        {"file held by another", m_path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite,
         CFileException::sharingViolation, ERROR_SHARING_VIOLATION},
    };
    for (const auto& c : cases) {
        try {
            CStdioFile file(c.path, c.flags);
            ADD_FAILURE() << c.what << ": opened";
        } catch (...) {
            // What a COM method shell's catch-all reports.
            EXPECT_EQ(static_cast<DWORD>(c.osError), GetLastError()) << c.what;
        }
        // Opened a second time to look into the exception, which the catch-all above cannot do.
        try {
            CStdioFile file(c.path, c.flags);
        } catch (CFileException* e) {
            EXPECT_EQ(c.cause, e->m_cause) << c.what;
            EXPECT_EQ(c.osError, e->m_lOsError) << c.what;
            // Looks only for the last part of the path, from its backslash on, wherever it stands
            // in the reported name.
            EXPECT_NE(-1, e->m_strFileName.Find(c.path.Mid(c.path.ReverseFind('\\')))) << c.what;
            e->Delete();
        }
        // Open reports through its result and the error argument instead of throwing, and must
        // leave the object without a handle.
        CStdioFile file;
        CFileException error;
        EXPECT_FALSE(file.Open(c.path, c.flags, &error)) << c.what;
        EXPECT_EQ(c.cause, error.m_cause) << c.what;
        EXPECT_EQ(CFile::hFileNull, file.m_hFile) << c.what;
    }
    // Must come before TearDown, which cannot delete the file while it is held without sharing.
    CloseHandle(held);
}

TEST_F(TextFile, FileFailureWithoutSystemErrorLeavesAnError)
{
    // Cleared first, so a non-zero value in the handler can only come from the throw, which is
    // given no system error.
    SetLastError(NO_ERROR);
    try {
        AfxThrowFileException(CFileException::diskFull);
    } catch (...) {
        EXPECT_NE(static_cast<DWORD>(NO_ERROR), GetLastError());
    }
}

TEST_F(TextFile, FailedWriteRaisesFileException)
{
    PutBytes("κείμενο");
    CStdioFile file(m_path, CFile::modeRead);
    try {
        file.WriteString("όχι");
        ADD_FAILURE() << "written";
    } catch (CException* e) {
        CFileException* fe = dynamic_cast<CFileException*>(e);
        ASSERT_NE(nullptr, fe);
        EXPECT_EQ(CFileException::accessDenied, fe->m_cause);
        e->Delete();
    }
    // Closing must not write the refused text late: the bytes stay as PutBytes left them.
    file.Close();
    EXPECT_EQ("κείμενο", Bytes());
}
