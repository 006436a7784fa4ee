// The warning boxes, answered through the framework's message-box hook, and the
// administrator hint against a test double of the host's session.
#include "ComDoubles.h"
#include "DialogTestIds.h"
#include <AfxMessageBoxRecorder.h>
#include <WarningBox.h>
#include <gtest/gtest.h>

namespace {

// Shows warning boxes while a recorder answers in the user's place, then checks the recorded
// texts, captions and flags. The recorder is given its answer when built, has to exist before a
// box opens, and lists the boxes in the order shown. The administrator test also registers a fake
// session under the host's class id, so the user name can be changed between two calls.
TEST(WarningBoxTest, WarningsCarryTheExclamationAndADefaultCaption)
{
    AfxMessageBoxRecorder boxes(IDNO);
    EXPECT_EQ(IDNO, ShowWarningBox("text", "", MB_YESNO));
    EXPECT_EQ(IDNO, ShowWarningBox("text", "Ταμείο", MB_OK));
    ASSERT_EQ(2u, boxes.Boxes().size());
    EXPECT_STREQ("Toskel Software", boxes.Boxes()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION), boxes.Boxes()[0].type);
    EXPECT_STREQ("Ταμείο", boxes.Boxes()[1].caption);
}

TEST(WarningBoxTest, TextsComeFromTheModulesStrings)
{
    AfxMessageBoxRecorder boxes(IDOK);
    MessageBoxFromIds(IDS_TEXT, IDS_CAPTION, MB_OK);
    // Caption id 0 selects the same default caption that MessageBoxWithIdCaption uses.
    MessageBoxFromIds(IDS_TEXT, 0, MB_OK);
    MessageBoxWithIdCaption("free text", MB_OK);
    ASSERT_EQ(3u, boxes.Boxes().size());
    EXPECT_STREQ("Ο λογαριασμός έκλεισε", boxes.Boxes()[0].text);
    EXPECT_STREQ("Ταμείο", boxes.Boxes()[0].caption);
    EXPECT_STREQ("Tillora", boxes.Boxes()[1].caption);
    EXPECT_STREQ("free text", boxes.Boxes()[2].text);
    EXPECT_STREQ("Tillora", boxes.Boxes()[2].caption);
}

TEST(WarningBoxTest, AdministratorHintDependsOnTheCurrentUser)
{
    // Created outside the inner block so that the registration ends before the test gives up its
    // own reference with Release.
    FakeSession* session = new FakeSession;
    {
        ClassRegistration reg(CLSID_Session, static_cast<_ISession*>(session));
        AfxMessageBoxRecorder boxes(IDYES);
        session->userName = L"Administrator";
        EXPECT_EQ(IDYES, ShowAdministratorHint("message", "detail", "caption"));
        session->userName = L"Μαρία";
        // For another user the hint takes the place of the detail, and the question becomes a
        // plain MB_OK notice.
        ShowAdministratorHint("message", "detail", "caption");
        ASSERT_EQ(2u, boxes.Boxes().size());
        EXPECT_STREQ("message\ndetail", boxes.Boxes()[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONEXCLAMATION), boxes.Boxes()[0].type);
        EXPECT_STREQ("message\nΔοκιμάστε ως Administrator", boxes.Boxes()[1].text);
        EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), boxes.Boxes()[1].type);
        EXPECT_STREQ("caption", boxes.Boxes()[1].caption);
    }
    session->Release();
}

} // namespace
