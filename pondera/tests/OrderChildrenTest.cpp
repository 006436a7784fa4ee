// The collection node orders its menu children by position, keeping the collection order of
// equal positions and leaving out children without one. The node is built in this process
// over a relationship object of the test's own, which hands out the children it is given.
#include "ScaleStationCol.h"
#include "PonderaTestSupport.h"
#include <ComDouble.h>
#include <gtest/gtest.h>

// ATL needs one module object in the program: CComObject locks it for the life of an instance, and
// both the node under test and FakeRelationship are made as CComObject here.
CComModule _Module;

using namespace pondera_test;

namespace {

// The children the next relationship object hands out.
_CollectionBuilderHolder g_children;

// GetAll is the one method that supplies data. Initialize accepts and ignores its arguments so
// that the node can be set up, and the rest answer E_NOTIMPL, so code that came to depend on them
// would see a failure instead of invented data.
class ATL_NO_VTABLE FakeRelationship
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<_IRelationship, &IID__IRelationship, &LIBID_DURVANCELib, 1, 0> {
public:
    BEGIN_COM_MAP(FakeRelationship)
        COM_INTERFACE_ENTRY(_IRelationship)
        COM_INTERFACE_ENTRY(_IObjectContainer)
        COM_INTERFACE_ENTRY(IDispatch)
    END_COM_MAP()

    STDMETHOD(Add)(_IPersistentObject*, long*) { return E_NOTIMPL; }
    STDMETHOD(Query)(_IQuery*, _IObjectCollection**) { return E_NOTIMPL; }
    STDMETHOD(GetCount)(long*) { return E_NOTIMPL; }
    STDMETHOD(GetItem)(long, _IPersistentObject**) { return E_NOTIMPL; }
    // The caller receives a reference of its own, hence the AddRef next to the plain pointer copy;
    // g_children keeps the other one. g_children must be filled before this runs, which Ordered
    // sees to.
    STDMETHOD(GetAll)(_IObjectCollection** objects)
    {
        *objects = g_children;
        (*objects)->AddRef();
        return S_OK;
    }
    STDMETHOD(Remove)(_IPersistentObject*, long, long*) { return E_NOTIMPL; }
    STDMETHOD(Select)(BSTR, _IObjectCollection**) { return E_NOTIMPL; }
    STDMETHOD(Reload)(_IPersistentObject*) { return E_NOTIMPL; }
    STDMETHOD(Initialize)(BSTR, VARIANT, VARIANT, _IPersistentObject*) { return S_OK; }
};

class FakeRelationshipClass : public testsupport::ClassObjectDouble {
public:
    // A fresh instance per activation, though they all read the same g_children, so it does not
    // matter which node asks.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** p) override
    {
        return CComCreator<CComObject<FakeRelationship>>::CreateInstance(outer, iid, p);
    }
};

struct Child {
    const char* name;
    long position;
    bool isMenu;  // a popup menu node instead of a command
};

// The position setter sits on a different interface for menus and commands, so the branch that
// picks the class must match the one that sets the position.
_IPersistentStatePtr MakeChild(const Child& child)
{
    _IComponentPtr component(child.isMenu ? CLSID_ScaleStationCol : CLSID_ScaleStation, nullptr, CLSCTX_ALL);
    component->SetName(_bstr_t(child.name));
    if (child.isMenu)
        _IPopUpMenuPtr::QueryFrom(component.GetInterfacePtr())->SetMenuPosition(child.position);
    else
        _IMenuCommandPtr::QueryFrom(component.GetInterfacePtr())->SetMenuPosition(child.position);
    return _IPersistentStatePtr::QueryFrom(component.GetInterfacePtr());
}

std::vector<std::string> Ordered(const std::vector<Child>& children)
{
    // Filled before the node exists, so the relationship has its answer ready whenever the node
    // asks for it.
    g_children = _CollectionBuilderHolder(CLSID_ObjectCollection, nullptr, CLSCTX_ALL);
    for (const Child& child : children)
        g_children->Add(MakeChild(child));

    CComObject<ScaleStationCol>* node = nullptr;
    EXPECT_EQ(S_OK, CComObject<ScaleStationCol>::CreateInstance(&node));
    // CComObject::CreateInstance returns an object with a reference count of zero. Without this
    // AddRef the first temporary reference to be released would destroy the node.
    node->AddRef();
    std::vector<std::string> names;
    {
        // Calls the implementation directly and not through a COM interface. The inner block lets
        // go of the ordered collection before the node is released.
        _CollectionBuilderHolder ordered = node->m_impl.OrderChildren();
        for (long i = 1, n = ordered->GetCount(); i <= n; ++i)
            names.push_back(Narrow(ordered->Item(i)->GetName()));
    }
    node->Release();
    // Drops the children now; otherwise they would live until the next call or until the global is
    // destroyed at program exit.
    g_children = 0;
    return names;
}

typedef std::vector<std::string> Names;

} // namespace

TEST(OrderChildren, StableByPosition)
{
    FakeRelationshipClass relationships;
    DWORD cookie = 0;
    // From here on, activating CLSID_RelationshipObject in this process reaches the double, so
    // this must come before Ordered makes a node.
    ASSERT_EQ(S_OK, CoRegisterClassObject(CLSID_RelationshipObject, &relationships, CLSCTX_INPROC_SERVER,
                                          REGCLS_MULTIPLEUSE, &cookie));
    struct Case {
        const char* what;
        std::vector<Child> children;
        Names expected;
    };
    // Input order is chosen to differ from the result: a(1), z(0), b(1) must give z, a, b, where a
    // stays before b because their positions tie. The position 2000000000 would expose code that
    // allots a slot per position.
    const Case cases[] = {
        {"positions 2 0 1", {{"p2", 2, false}, {"p0", 0, false}, {"p1", 1, false}}, {"p0", "p1", "p2"}},
        {"equal positions keep their order",
         {{"a", 1, false}, {"z", 0, false}, {"b", 1, false}}, {"z", "a", "b"}},
        {"menus and commands together", {{"menu", 1, true}, {"command", 0, false}}, {"command", "menu"}},
        {"no position, left out", {{"none", -1, false}, {"x", 3, false}}, {"x"}},
        {"huge positions", {{"far", 2000000000, false}, {"near", 0, false}}, {"near", "far"}},
        {"no children", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, Ordered(c.children));
    }
    // COM holds a pointer to the local relationships object, so the registration has to end before
    // that object goes out of scope.
    CoRevokeClassObject(cookie);
}
