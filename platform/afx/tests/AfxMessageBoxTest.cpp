// Message boxes: the caption is the current module's application name, and a hook that a
// test installs answers the boxes of every module in the process.
#include <afxwin.h>
#include <AfxMessageBoxRecorder.h>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include "AfxTestIds.h"
#include "TestDll.h"

// Each test keeps an AfxMessageBoxRecorder in scope, raises boxes and then checks the text, type
// or caption it recorded. The recorder answers with the button given to its constructor. The tests
// cover boxes of this module and of a DLL, nested recorders and an exception's own report.
TEST(AfxMessageBox, HookAnswersAndRecordsTheBox)
{
    AfxMessageBoxRecorder boxes(IDNO);
    EXPECT_EQ(IDNO, AfxMessageBox("Να αποθηκευτεί;", MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(IDNO, AfxMessageBox(IDS_EXE_ONLY));
    // An ASSERT, because the indexing below needs both entries to exist.
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_EQ(CString("Να αποθηκευτεί;"), boxes.Boxes()[0].text);
    EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION), boxes.Boxes()[0].type);
    EXPECT_EQ(CString("Μόνο στην εφαρμογή"), boxes.Boxes()[1].text);
    EXPECT_EQ(UINT(MB_OK), boxes.Boxes()[1].type);
}

TEST(AfxMessageBox, CaptionIsTheApplicationName)
{
    struct {
        const char* what;
        std::function<CWinApp*()> make;
        const char* caption;
    } cases[] = {
        {"no application object: the module's file name", [] { return nullptr; }, "afx_tests"},
        {"unnamed application: its title resource", [] { return new CWinApp; }, "Δοκιμές πλαισίου"},
        {"named application", [] { return new CWinApp("Ταμείο"); }, "Ταμείο"},
    };
    for (const auto& c : cases) {
        AfxMessageBoxRecorder boxes;
        {
            // The application object lives only to the end of this block. The box shown after it
            // must fall back to the module's file name, which proves that the destructor
            // unregisters the object.
            std::unique_ptr<CWinApp> app(c.make());
            EXPECT_EQ(app.get(), AfxGetApp()) << c.what;
            if (app) {
                EXPECT_STREQ("afx_tests", app->m_pszExeName) << c.what;
            }
            AfxMessageBox("x");
        }
        AfxMessageBox("after");
        ASSERT_EQ(2u, boxes.Boxes().size()) << c.what;
        EXPECT_EQ(CString(c.caption), boxes.Boxes()[0].caption) << c.what;
        EXPECT_EQ(CString("afx_tests"), boxes.Boxes()[1].caption) << c.what;
    }
    EXPECT_EQ(nullptr, AfxGetApp());
}

TEST(AfxMessageBox, BoxesOfAnotherModuleReachTheHook)
{
    TestDll dll;
    ASSERT_NE(nullptr, dll.module);
    AfxMessageBoxRecorder boxes(IDCANCEL);
    EXPECT_EQ(IDCANCEL, dll.Box(" Error while saving1 Ζυγοί", MB_OK));
    EXPECT_EQ(IDCANCEL, dll.BoxId(IDS_DLL_PROMPT, MB_OKCANCEL));
    {
        // Makes the DLL's module state current until the block ends. The id is then loaded from
        // the DLL's resources and the caption is the DLL's, although the call is made from this
        // module.
        AFX_MANAGE_STATE(dll.ModuleState());
        AfxMessageBox(IDS_SHARED);
    }
    ASSERT_EQ(3u, boxes.Boxes().size());
    EXPECT_EQ(CString(" Error while saving1 Ζυγοί"), boxes.Boxes()[0].text);
    EXPECT_EQ(CString("Αποτυχία αποθήκευσης"), boxes.Boxes()[1].text);
    EXPECT_EQ(UINT(MB_OKCANCEL), boxes.Boxes()[1].type);
    EXPECT_EQ(CString("Κείμενο της βιβλιοθήκης"), boxes.Boxes()[2].text);
    for (const auto& box : boxes.Boxes())
        EXPECT_EQ(CString("afx_testdll"), box.caption);
}

TEST(AfxMessageBox, RecordersNestAndRestore)
{
    AfxMessageBoxRecorder outer(IDOK);
    {
        AfxMessageBoxRecorder inner(IDRETRY);
        EXPECT_EQ(IDRETRY, AfxMessageBox("inner"));
        EXPECT_EQ(1u, inner.Boxes().size());
    }
    // The inner recorder is gone, so the outer one answers again. It holds one box, not two: the
    // nested box was not passed on to it.
    EXPECT_EQ(IDOK, AfxMessageBox("outer"));
    ASSERT_EQ(1u, outer.Boxes().size());
    EXPECT_EQ(CString("outer"), outer.Boxes()[0].text);
}

TEST(AfxMessageBox, ExceptionReportsItsMessage)
{
    AfxMessageBoxRecorder boxes;
    CFileException error(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND, "c:\\λείπει.txt");
    error.ReportError();
    ASSERT_EQ(1u, boxes.Boxes().size());
    // Position 0 means the text starts with the path; what follows the colon is not checked.
    EXPECT_EQ(0, boxes.Boxes()[0].text.Find("c:\\λείπει.txt: "));
}
