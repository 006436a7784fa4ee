// The sales menu's views as the host's shell opens them, in a shop set up by the module and
// seeded with the demo catalogue: each one whole in the guest area, none of it under the
// counter or off the screen, in the frame as a person first sees it and filling the screen.
#include "DemoShop.h"
#include "TilloraTestSupport.h"
#include <GuestReach.h>
#include <HostLoop.h>
#include <ShellFrame.h>
#include <gtest/gtest.h>

using namespace tillora_test;

TEST(ShellViews, EachViewOfTheSalesMenuIsWholeInTheGuestArea)
{
    const std::string folder = NewFolder("TilloraShellViews");
    ASSERT_EQ(0, CreateDatabase(folder.c_str(), folder.c_str(), "ACCESS"));
    demoshop::Seed();
    shell::ShellFrame frame;
    frame.Create(SW_SHOWNORMAL);
    for (int show : {SW_RESTORE, SW_MAXIMIZE}) {
        for (const wchar_t* command : {L"P.O.S.", L"Tellers", L"TellerSales"}) {
            SCOPED_TRACE(Utf8(command) + (show == SW_MAXIMIZE ? ", frame filling the screen" : ", frame as made"));
            ShowWindow(frame.Hwnd(), show);
            frame.OpenCommand(command, false);
            shell::PumpUntilIdle(frame);
            ASSERT_TRUE(frame.Guest().IsOpen());
            EXPECT_EQ("", shelltest::GuestWindowsOutOfReach(frame));
            frame.Guest().Release();
            shell::PumpUntilIdle(frame);
        }
    }
    frame.Destroy();
}
