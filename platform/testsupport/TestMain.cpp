// Test entry point: every test runs on an OLE-initialised single-threaded apartment thread,
// like the host's user-interface thread that the modules live on.
#include <windows.h>
#include <ole2.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (FAILED(OleInitialize(nullptr)))
        return 2;
    int rc = RUN_ALL_TESTS();
    OleUninitialize();
    return rc;
}
