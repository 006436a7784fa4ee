// The devices at the till as the receipt screen and the shell use them: the scale, the
// customer's pole display, and what the journal notes of them.
#include "SalesTestSupport.h"

using namespace salestest;

namespace {

class DevicesTest : public ShopTest {};

TEST_P(DevicesTest, TheScaleWeighsWhatWasPutOnItOnceOpen)
{
    auto scale = New<_IScaleDriverPtr>(CLSID_ScaleDriver);
    scale->SetPort(L"COM1");
    EXPECT_EQ(E_UNEXPECTED, FailureOf([&] { scale->GetWeight(); }).hr);
    scale->Open();
    EXPECT_DOUBLE_EQ(0.0, scale->GetWeight());
    New<_IScaleDriverPtr>(CLSID_ScaleDriver)->SetWeight(1.25);  // the shell puts goods on it
    EXPECT_DOUBLE_EQ(1.25, scale->GetWeight());
    EXPECT_EQ(E_INVALIDARG, FailureOf([&] { scale->SetWeight(-1); }).hr);

    SetSwitch(L"ScaleDriver::Open", static_cast<DWORD>(E_ACCESSDENIED));
    Failure f = FailureOf([&] { New<_IScaleDriverPtr>(CLSID_ScaleDriver)->Open(); });
    EXPECT_EQ(E_ACCESSDENIED, f.hr);
    EXPECT_NE(std::wstring::npos, f.text.find(L"ScaleDriver::Open")) << f.text;
}

TEST_P(DevicesTest, ThePoleDisplayShowsTwoLinesOfTwenty)
{
    auto pole = New<_ICustomerDisplayPtr>(CLSID_CustomerDisplay);
    const struct { const wchar_t* text; const wchar_t* shown; } cases[] = {
        {L"2XCAFE           3,5        ΜΕΡΙΚΟ: 12,4", L"2XCAFE           3,5\n        ΜΕΡΙΚΟ: 12,4"},
        {L"short", L"short               \n                    "},
        {L"123456789012345678901234567890123456789012345", L"12345678901234567890\n12345678901234567890"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown, Text(pole->ShowText(c.text))) << c.text;
        std::wstring kept = Text(New<_ICustomerDisplayPtr>(CLSID_CustomerDisplay)->GetText());
        EXPECT_EQ(40u, kept.size());
    }
}

// With the journal on, the pole text, the scanned codes and a switched failure are written
// down for the test, with the calls.
TEST_P(DevicesTest, TheJournalNotesThePoleTextScansAndFailures)
{
    std::wstring journal = Folder() + L"\\journal.txt";
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", journal.c_str());
    New<_ICustomerDisplayPtr>(CLSID_CustomerDisplay)->ShowText(L"1XΦΡΑΠΕ");
    New<_IBarcodeSourcePtr>(CLSID_BarcodeSource)->Scan(L"101");
    SetSwitch(L"ScaleDriver::SetPort", static_cast<DWORD>(E_FAIL));
    FailureOf([&] { New<_IScaleDriverPtr>(CLSID_ScaleDriver)->SetPort(L"COM2"); });
    SetEnvironmentVariableW(L"PARVANEL_HOST_JOURNAL", nullptr);
    auto texts = FileTexts(Folder(), L"journal.txt");
    ASSERT_EQ(1u, texts.size());
    const std::wstring& text = texts[0];
    EXPECT_NE(std::wstring::npos, text.find(L"pole [1XΦΡΑΠΕ ")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"CustomerDisplay::ShowText -> 0x00000000")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"scanned 101")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"ScaleDriver::SetPort")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"0x80004005")) << text;
}

INSTANTIATE_ON_BOTH_PROVIDERS(DevicesTest);

} // namespace
