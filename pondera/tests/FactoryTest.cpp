// The two station factories: process-wide singletons whose references count in the module's
// lock, reached as _IObjectContainer, _IPersistentFactory and _IClassDefinition only.
#include "DbRegistry_ptr.h"
#include "PonderaTestSupport.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace pondera_test;

namespace {

struct FactoryCase {
    const char* name;
    const CLSID* factory;
    const CLSID* objects;
};

const FactoryCase kFactories[] = {
    {"ScaleStationFactory", &CLSID_ScaleStationFactory, &CLSID_ScaleStation},
    {"ScaleStationColFactory", &CLSID_ScaleStationColFactory, &CLSID_ScaleStationCol},
};

// A factory defines its class on the shop's data connections, so they must exist first.
class Factories : public ::testing::TestWithParam<FactoryCase> {
protected:
    static void SetUpTestSuite() { ShopFolder(); }
};

IUnknown* Create(const CLSID& clsid)
{
    IUnknown* unknown = nullptr;
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&unknown)));
    return unknown;
}

HRESULT CanUnloadNow()
{
    auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(Export("DllCanUnloadNow")));
    return fn ? fn() : E_NOTIMPL;
}

} // namespace

TEST_P(Factories, OneInstancePerProcess)
{
    IUnknown* first = Create(*GetParam().factory);
    IUnknown* second = Create(*GetParam().factory);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first, second);

    // The identity is the _IObjectContainer part, and the parts reach each other.
    _IObjectContainer* container = nullptr;
    ASSERT_EQ(S_OK, first->QueryInterface(IID__IObjectContainer, reinterpret_cast<void**>(&container)));
    EXPECT_EQ(static_cast<IUnknown*>(container), first);
    _IPersistentFactory* factory = nullptr;
    ASSERT_EQ(S_OK, container->QueryInterface(IID__IPersistentFactory, reinterpret_cast<void**>(&factory)));
    _IObjectContainer* back = nullptr;
    EXPECT_EQ(S_OK, factory->QueryInterface(IID__IObjectContainer, reinterpret_cast<void**>(&back)));
    EXPECT_EQ(container, back);

    // No late binding and no error info.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, first->QueryInterface(IID_IDispatch, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_NOINTERFACE, first->QueryInterface(IID_ISupportErrorInfo, &p));

    for (IUnknown* u : {static_cast<IUnknown*>(back), static_cast<IUnknown*>(factory),
                        static_cast<IUnknown*>(container), second, first})
        u->Release();

    // Released by everyone, it is still the same object with the same class definition.
    _IPersistentFactoryPtr again(*GetParam().factory, nullptr, CLSCTX_ALL);
    EXPECT_EQ(first, again.GetUnknown());
    GuidVariant clsid(static_cast<const VARIANT&>(again->GetClassID()));
    EXPECT_TRUE(IsEqualCLSID(*GetParam().objects, clsid.GetGuid()));
}

TEST_P(Factories, ReferencesAreModuleLocks)
{
    _IObjectContainerPtr factory(*GetParam().factory, nullptr, CLSCTX_ALL);
    ASSERT_TRUE(factory);
    const ULONG locked = factory.GetInterfacePtr()->AddRef();
    EXPECT_EQ(locked + 1, factory.GetInterfacePtr()->AddRef());
    EXPECT_EQ(S_FALSE, CanUnloadNow());
    factory.GetInterfacePtr()->Release();
    EXPECT_EQ(locked - 1, factory.GetInterfacePtr()->Release());
}

TEST_P(Factories, ClassObjectRefusesAggregationAndNullResult)
{
    IClassFactory* classObject = nullptr;
    ASSERT_EQ(S_OK, CoGetClassObject(*GetParam().factory, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                     reinterpret_cast<void**>(&classObject)));
    IUnknown* outer = Create(*GetParam().factory);
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, classObject->CreateInstance(outer, IID_IUnknown, &p));
    EXPECT_EQ(nullptr, p);
    EXPECT_EQ(E_POINTER, classObject->CreateInstance(nullptr, IID_IUnknown, nullptr));
    outer->Release();
    classObject->Release();
}

TEST_P(Factories, AnswersWithoutContent)
{
    _IClassDefinitionPtr definition(*GetParam().factory, nullptr, CLSCTX_ALL);
    EXPECT_EQ(0, definition->GetColumnCount());
    EXPECT_EQ(0, definition->GetRelationshipCount());

    _IPersistentFactory* factory = nullptr;
    ASSERT_EQ(S_OK, definition.GetInterfacePtr()->QueryInterface(IID__IPersistentFactory,
                                                                  reinterpret_cast<void**>(&factory)));
    IUnknown* extension = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(S_OK, factory->GetExtension(&extension));
    EXPECT_EQ(nullptr, extension);
    // A missing result pointer is refused before anything runs.
    EXPECT_EQ(E_POINTER, factory->GetSelectAllText(nullptr));
    EXPECT_EQ(E_POINTER, factory->GetClassID(nullptr));
    // An out-VARIANT is the callee's to fill: garbage in it is not freed.
    VARIANT garbage;
    memset(&garbage, 0xCC, sizeof(garbage));
    EXPECT_EQ(S_OK, factory->GetClassID(&garbage));
    EXPECT_EQ(VT_BSTR, garbage.vt);
    VariantClear(&garbage);
    factory->Release();
}

INSTANTIATE_TEST_SUITE_P(Pondera, Factories, ::testing::ValuesIn(kFactories),
                         [](const ::testing::TestParamInfo<FactoryCase>& info) { return info.param.name; });

// A factory whose construction fails says why: the failure of what it could not make, not
// "out of memory". Nothing of it remains, so the next request builds it anew. The class object
// is made once per process, so this runs in a process of its own.
TEST(FactoryConstruction, AFailureIsReportedAsItsOwnCause)
{
    testsupport::ExpectChildPassesOneTest("FactoryConstructionChild.*", {{"PONDERA_FACTORY_CHILD", "1"}});
}

// Runs only when the test above starts this program again. Asks the module itself: COM would
// go on to look for a server of another kind.
TEST(FactoryConstructionChild, FailsWithTheCauseThenSucceeds)
{
    if (!std::getenv("PONDERA_FACTORY_CHILD"))
        GTEST_SKIP() << "run by FactoryConstruction.AFailureIsReportedAsItsOwnCause";
    auto getClassObject = reinterpret_cast<HRESULT(WINAPI*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(Export("DllGetClassObject")));
    ASSERT_NE(nullptr, getClassObject);
    IClassFactory* classObject = reinterpret_cast<IClassFactory*>(1);
    {
        // The class definition needs the host's database registry.
        FailingClass registry(CLSID_DatabaseRegistry, E_ACCESSDENIED);
        EXPECT_EQ(E_ACCESSDENIED, getClassObject(CLSID_ScaleStationFactory, IID_IClassFactory,
                                                 reinterpret_cast<void**>(&classObject)));
        EXPECT_EQ(nullptr, classObject);
    }
    ShopFolder();
    ASSERT_EQ(S_OK, getClassObject(CLSID_ScaleStationFactory, IID_IClassFactory, reinterpret_cast<void**>(&classObject)));
    IUnknown* factory = nullptr;
    EXPECT_EQ(S_OK, classObject->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&factory)));
    if (factory)
        factory->Release();
    classObject->Release();
}
