// The platform as the modules create host objects: a class object registered in the process
// for CLSCTX_INPROC_SERVER is found by a holder's creation with CLSCTX_ALL, which takes the
// create-as-IUnknown, OleRun, QueryInterface path.
#include <gtest/gtest.h>

#include "CountingObject.h"
#include "CountingTest_ptr.h"

namespace {

const CLSID CLSID_Injected = {0x5e0c7a10, 0x3f1b, 0x4c55, {0x9a, 0x0e, 0x2b, 0x7d, 0x1c, 0x9e, 0x4c, 0x01}};

TEST(ComEnvironment, RegisteredClassObjectIsCreatedThroughTheRunPath)
{
    CountingClass injected(CLSID_Injected, true);
    const LONG live = CountingObject::live;
    {
        _ICountDerivedPtr object(CLSID_Injected, nullptr, CLSCTX_ALL);
        ASSERT_TRUE(object != 0);
        ASSERT_NE(nullptr, injected.last);
        object->SetText(L"injected");
        EXPECT_STREQ(L"injected", static_cast<const wchar_t*>(object->GetText()));
        EXPECT_EQ(1, injected.last->refs) << "the creation's IUnknown was released";
    }
    EXPECT_EQ(live, CountingObject::live);
}

} // namespace
