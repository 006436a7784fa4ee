// The keypad dialog as a cashier uses it: keys clicked in its own modal loop, the entry read
// after it ends.
#include "TilloraTestSupport.h"

#include <QuantityDlg.h>
#include <ReceiptResource.h>
#include <WindowPng.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs a script of posted messages inside the modal loop; a checkpoint (WM_APP) runs a check
// between the keys, in queue order.
class ScriptedQuantityDlg : public QuantityDlg {
public:
    // One scripted message. Its lParam isn't kept here because OnInitDialog supplies it when
    // posting, and check is set only for WM_APP steps.
    struct Step {
        UINT message;
        WPARAM wParam;
        std::function<void(ScriptedQuantityDlg&)> check;
    };
    // Must be filled before DoModal and left unchanged while the dialog runs, since queued
    // checkpoints refer to their steps by index.
    std::vector<Step> script;
    std::string displayAtOpen;

    static Step Key(WPARAM id) { return { WM_COMMAND, id, nullptr }; }
    static Step Check(std::function<void(ScriptedQuantityDlg&)> f) { return { WM_APP, 0, std::move(f) }; }
    // Unlike Key, this goes in as a key press rather than a ready-made command, so the dialog's
    // own handling of Escape and Enter is exercised.
    static Step Keyboard(WPARAM vk) { return { WM_KEYDOWN, vk, nullptr }; }

    std::string Display() const
    {
        // Starts as an empty string, so a failed read returns "" and not stray bytes. Text beyond
        // 255 characters would be cut.
        char text[256] = "";
        ::GetDlgItemTextA(m_hWnd, IDC_DISPLAY, text, sizeof text);
        return text;
    }

protected:
    BOOL OnInitDialog() override
    {
        // The base class sets the dialog up first, so the display read next is what the cashier
        // would see on opening.
        const BOOL result = QuantityDlg::OnInitDialog();
        displayAtOpen = Display();
        // Posting only queues the steps. They run once the modal loop fetches them, in script
        // order, so each checkpoint sees the effect of the keys before it.
        for (size_t i = 0; i < script.size(); ++i) {
            const Step& s = script[i];
            // A keystroke goes to the control that has the focus at posting time, or to the dialog
            // itself if none has.
            if (s.message == WM_KEYDOWN)
                ::PostMessageA(::GetFocus() ? ::GetFocus() : m_hWnd, WM_KEYDOWN, s.wParam, 0);
            else
                PostMessage(s.message, s.wParam, static_cast<LPARAM>(i));
        }
        return result;
    }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_APP) {
            // lParam carries the step's index in script, as posted by OnInitDialog.
            script[static_cast<size_t>(lParam)].check(*this);
            return 0;
        }
        return QuantityDlg::DefWindowProc(message, wParam, lParam);
    }
};

// The expected entries are built with the system's monetary decimal separator, so the tests don't
// depend on the machine's locale. Only its first character is used.
std::string Separator()
{
    char separator[8] = "";
    ::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_SMONDECIMALSEP, separator, sizeof separator);
    return std::string(1, separator[0]);
}

typedef ScriptedQuantityDlg Q;

}   // namespace

TEST(QuantityDlgTest, OpensEmptyAndBuildsTheEntryWithTheLocaleSeparator)
{
    Q dlg;
    dlg.script = { Q::Key(IDC_KEY_1), Q::Key(IDC_KEY_2), Q::Key(IDC_KEY_POINT), Q::Key(IDC_KEY_5),
                   Q::Check([](Q& d) { WriteWindowPng(d.m_hWnd, "tillora-quantity.png"); }), Q::Key(IDOK) };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", dlg.displayAtOpen);
    // With a comma as separator, the keys 1, 2, point, 5 must give "12,5".
    EXPECT_EQ(std::string("12") + Separator() + "5", std::string(dlg.m_entry));
}

TEST(QuantityDlgTest, ClearEmptiesAndAnEmptyEntryCannotBeConfirmed)
{
    Q dlg;
    std::string afterClear, afterConfirm;
    bool openAfterConfirm = false;
    // The first OK meets a cleared display. The checkpoint after it proves the window survived,
    // and 7 with the second OK then lets the loop end.
    dlg.script = { Q::Key(IDC_KEY_9), Q::Key(IDC_KEY_CLEAR),
                   Q::Check([&](Q& d) { afterClear = d.Display(); }),
                   Q::Key(IDOK),
                   Q::Check([&](Q& d) { openAfterConfirm = ::IsWindow(d.m_hWnd) != FALSE; }),
                   Q::Key(IDC_KEY_7), Q::Key(IDOK) };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("", afterClear);
    EXPECT_TRUE(openAfterConfirm);
    EXPECT_EQ("7", std::string(dlg.m_entry));
}

TEST(QuantityDlgTest, EscapeAndCancelKeepItOpenAndSeparatorsAreKeptAsTyped)
{
    Q dlg;
    bool openAfterCancel = false;
    // Cancel arrives as a command and Escape as a key press. One checkpoint after both covers the
    // two ways out, and Enter then confirms.
    dlg.script = { Q::Key(IDC_KEY_1), Q::Key(IDC_KEY_POINT), Q::Key(IDC_KEY_POINT), Q::Key(IDCANCEL),
                   Q::Keyboard(VK_ESCAPE),
                   Q::Check([&](Q& d) { openAfterCancel = ::IsWindow(d.m_hWnd) != FALSE; }),
                   Q::Keyboard(VK_RETURN) };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(openAfterCancel);
    // The second separator is neither dropped nor merged: with a comma the entry is "1,,".
    EXPECT_EQ(std::string("1") + Separator() + Separator(), std::string(dlg.m_entry));
}

// No price is 0: zeros or a lone separator are refused as an empty entry is.
TEST(QuantityDlgTest, ZerosOrALoneSeparatorCannotBeConfirmed)
{
    const std::vector<std::vector<WPARAM>> entries = {
        { IDC_KEY_0 }, { IDC_KEY_POINT }, { IDC_KEY_0, IDC_KEY_0 }, { IDC_KEY_0, IDC_KEY_POINT, IDC_KEY_0 },
    };
    for (const std::vector<WPARAM>& keys : entries) {
        // A fresh dialog for each entry, so nothing typed in one case reaches the next.
        Q dlg;
        std::string typed;
        bool openAfterConfirm = false;
        for (WPARAM key : keys)
            dlg.script.push_back(Q::Key(key));
        dlg.script.push_back(Q::Check([&](Q& d) { typed = d.Display(); }));
        dlg.script.push_back(Q::Key(IDOK));
        dlg.script.push_back(Q::Check([&](Q& d) { openAfterConfirm = ::IsWindow(d.m_hWnd) != FALSE; }));
        // Clear comes before 5 so that the confirmed entry is "5" alone, without the refused
        // characters in front.
        for (WPARAM key : { IDC_KEY_CLEAR, IDC_KEY_5, static_cast<int>(IDOK) })
            dlg.script.push_back(Q::Key(key));
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(openAfterConfirm) << typed;
        EXPECT_EQ("5", std::string(dlg.m_entry));
    }
}

TEST(QuantityDlgTest, BlanksOnlyCountAsEmpty)
{
    Q dlg;
    bool openAfterBlanks = false;
    // The script has no key for a blank, so a checkpoint writes the blanks straight into the
    // display before OK is handled.
    dlg.script = { Q::Check([](Q& d) { ::SetDlgItemTextA(d.m_hWnd, IDC_DISPLAY, "   "); }),
                   Q::Key(IDOK),
                   Q::Check([&](Q& d) { openAfterBlanks = ::IsWindow(d.m_hWnd) != FALSE; }),
                   Q::Key(IDC_KEY_CLEAR), Q::Key(IDC_KEY_3), Q::Key(IDOK) };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(openAfterBlanks);
    EXPECT_EQ("3", std::string(dlg.m_entry));
}

// The display's digits are drawn in its own large font (a character height of 28), not in the
// dialog's small one.
TEST(QuantityDlgTest, TheDisplayDrawsItsDigitsInItsOwnLargeFont)
{
    Q dlg;
    int ink = 0;
    // The ink is measured in a checkpoint because the display control exists only while the dialog
    // is open.
    dlg.script = { Q::Key(IDC_KEY_8), Q::Key(IDC_KEY_8),
                   Q::Check([&](Q& d) { ink = tillora_test::InkHeight(::GetDlgItem(d.m_hWnd, IDC_DISPLAY)); }),
                   Q::Key(IDOK) };
    EXPECT_EQ(IDOK, dlg.DoModal());
    // Digits fill only part of the character height, so at least 28 * 6 / 10 = 16 pixels (integer
    // division) are required. A clearly smaller font would fall below that.
    EXPECT_GE(ink, 28 * 6 / 10);
    EXPECT_LE(ink, 28);
}
