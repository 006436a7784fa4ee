// Which class objects a thread keeps: a DLL's, asked for in a single-threaded apartment; never
// the program's own (a test's double), nor one asked for in the multithreaded apartment.
#include "HostDatabase.h"
#include "KeptClassObjects.h"
#include <ComDouble.h>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

namespace {

// Stands in for the database engine's connection class while it is registered: it makes itself.
class EngineDouble : public testsupport::ClassObjectDouble {
public:
    STDMETHODIMP CreateInstance(IUnknown*, REFIID iid, void** out) override { return m_made.QueryInterface(iid, out); }
    void Register()
    {
        EXPECT_EQ(S_OK, CoRegisterClassObject(host::CLSID_AdoConnection, this, CLSCTX_INPROC_SERVER,
                                              REGCLS_MULTIPLEUSE, &m_cookie));
    }
    void Revoke() { EXPECT_EQ(S_OK, CoRevokeClassObject(m_cookie)); }

    // Makes a connection as the host does; whether the double made it.
    bool MakesTheConnection()
    {
        IUnknown* made = nullptr;
        EXPECT_EQ(S_OK, host::CreateKeptInstance(host::CLSID_AdoConnection, IID_IUnknown, reinterpret_cast<void**>(&made)));
        const bool mine = made == static_cast<IUnknown*>(&m_made);
        if (made)
            made->Release();
        return mine;
    }

private:
    testsupport::OwnedDouble<IUnknown> m_made;
    DWORD m_cookie = 0;
};

// Runs steps on a thread of their own, which has kept nothing yet, in the apartment given.
void OnNewThread(DWORD apartment, const std::function<void()>& steps)
{
    std::thread thread([&] {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, apartment)));
        steps();
        CoUninitialize();
    });
    thread.join();
}

} // namespace

TEST(KeptClassObjects, ASingleThreadedApartmentKeepsTheDllsClassObjectButNeverTheProgramsOwn)
{
    OnNewThread(COINIT_APARTMENTTHREADED, [] {
        EngineDouble engine;
        engine.Register();
        EXPECT_TRUE(engine.MakesTheConnection()) << "a class object registered by the program wins";
        engine.Revoke();
        EXPECT_FALSE(engine.MakesTheConnection()) << "the revoked double was kept";
        engine.Register();
        EXPECT_FALSE(engine.MakesTheConnection()) << "the engine's class object was not kept";
        engine.Revoke();
    });
}

TEST(KeptClassObjects, TheMultithreadedApartmentKeepsNothing)
{
    OnNewThread(COINIT_MULTITHREADED, [] {
        EngineDouble engine;
        EXPECT_FALSE(engine.MakesTheConnection());
        engine.Register();
        EXPECT_TRUE(engine.MakesTheConnection()) << "a class object was kept outside a single-threaded apartment";
        engine.Revoke();
    });
}
