// The tests' persistent class, its COM object and its factory.
#include "TestThing.h"
#include "ReportComError.h"
#include <ComDouble.h>

// {5B0C51E2-7F3A-4C49-9E57-2D8E3F6A1C01}
const CLSID CLSID_TestThing = {0x5B0C51E2, 0x7F3A, 0x4C49, {0x9E, 0x57, 0x2D, 0x8E, 0x3F, 0x6A, 0x1C, 0x01}};
// {5B0C51E2-7F3A-4C49-9E57-2D8E3F6A1C02}
const CLSID CLSID_TestThingFactory = {0x5B0C51E2, 0x7F3A, 0x4C49, {0x9E, 0x57, 0x2D, 0x8E, 0x3F, 0x6A, 0x1C, 0x02}};

namespace {

// Every COM method: the body in a try block, failures as HRESULT and error info.
template <class Body>
HRESULT Shell(REFIID iid, Body body)
{
    // C++ exceptions must not cross a COM call, so they end here. The bodies assign their out
    // value after the inner call returns; when that call throws, the caller's variable keeps what
    // it held.
    try {
        body();
        return S_OK;
    } catch (const _com_error& e) {
        return ReportComError(&e, iid);
    } catch (CException* e) {
        // MFC throws its exceptions as pointers, and whoever catches one must Delete it. The
        // caller gets a plain E_FAIL, with no error info set here.
        e->Delete();
        return E_FAIL;
    } catch (...) {
        return ReportComError(nullptr, iid);
    }
}

template <class I, class H>
I* OutObject(const H& holder)
{
    // QueryInterface adds the reference the caller will own, so the object outlives the holder,
    // which is often a temporary. An empty holder gives null, and so does an object without the
    // interface; the method around it still returns S_OK.
    IUnknown* unknown = holder.GetUnknown();
    void* out = nullptr;
    if (unknown)
        unknown->QueryInterface(__uuidof(I), &out);
    return static_cast<I*>(out);
}

// The caller owns the copy and frees it. Empty text goes out as a null BSTR, which COM treats as
// an empty string.
BSTR OutString(const _bstr_t& text) { return text.length() ? text.copy() : nullptr; }

// A plain pointer without a reference: it has to be replaced or set to null before the factory it
// points to goes away.
CoThingFactory* g_currentFactory = nullptr;

class ThingClassObject : public testsupport::ClassObjectDouble {
public:
    explicit ThingClassObject(bool factory) : m_factory(factory) {}
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override
    {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // No new factory is made: whoever creates the class by its CLSID gets the very object the
        // test set up and shares its manager. With none set the creation fails with E_UNEXPECTED.
        if (m_factory)
            return g_currentFactory ? g_currentFactory->QueryInterface(iid, out) : E_UNEXPECTED;
        // The new thing starts with one reference, held here. QueryInterface raises the count to 2
        // and Release leaves the caller's 1; if the interface is missing, Release takes it from 1
        // to 0 and the thing is destroyed.
        CoThing* thing = new CoThing;
        HRESULT hr = thing->QueryInterface(iid, out);
        thing->Release();
        return hr;
    }

private:
    // True hands out the current factory, false makes a new thing for each call.
    bool m_factory;
};

ThingClassObject g_thingClass(false);
ThingClassObject g_factoryClass(true);

} // namespace

long PersistentThing::ReadFields(_IFieldBagPtr bag)
{
    SharePersistObj::ReadFields(bag);
    m_code = static_cast<long>(bag->GetField(_bstr_t("Code")));
    _variant_t note = bag->GetField(_bstr_t("Note"));
    // Converting VT_NULL to a string would throw, so a NULL note becomes an empty one. Code has no
    // such test: a NULL there raises a COM error.
    m_note = note.vt == VT_NULL ? _bstr_t() : _bstr_t(note);
    return 0;
}

long PersistentThing::WriteFields(_IFieldBagPtr bag)
{
    // Tested before the base class writes, so a refused write leaves the bag untouched. Through
    // CoThing the error reaches the caller as an HRESULT, by way of Shell.
    if (m_refuseWrites)
        _com_issue_error(E_ACCESSDENIED);
    SharePersistObj::WriteFields(bag);
    bag->SetField(_bstr_t("Code"), _variant_t(m_code));
    // An empty m_note is written as an empty string, not as VT_NULL, so a note read as NULL does
    // not go back as NULL.
    bag->SetField(_bstr_t("Note"), _variant_t(m_note));
    // Set last, so a test's field comes after the thing's own Code and Note.
    for (const auto& field : m_moreFields)
        bag->SetField(field.first, field.second);
    return 0;
}

long CoThing::s_alive = 0;

CoThing::CoThing()
{
    // Through the handler the implementation object reaches its COM identity: GetUnknown and
    // GetObjectCLSID of this thing.
    m_impl.m_handler = this;
    m_impl.m_factoryCLSID = &CLSID_TestThingFactory;
    ++s_alive;
}

CoThing::~CoThing() { --s_alive; }

// The count is tested before it drops, because at zero the object is destroyed and m_impl with it.
// If FinalRelease takes and drops a reference, the count goes 1, 2, 1; that inner Release sees 2
// and does not start FinalRelease again.
ULONG CoThing::Release()
{
    // The last release saves a pending change and leaves the store's cache while whole.
    if (RefCount() == 1)
        m_impl.FinalRelease();
    return CountedDouble::Release();
}

HRESULT CoThing::Reserved1(long* result)
{
    return Shell(__uuidof(_IPersistentObject), [&] { *result = m_impl.Reserved1(); });
}

HRESULT CoThing::Reserved2(long* result)
{
    return Shell(__uuidof(_IPersistentObject), [&] { *result = m_impl.Reserved2(); });
}

HRESULT CoThing::Save(long* result)
{
    return Shell(__uuidof(_IPersistentObject), [&] { *result = m_impl.Save(); });
}

// Detach moves the value out of the temporary, whose destructor would otherwise clear it; the
// caller must clear the VARIANT. GetObjectID and the factory's GetClassID and GetSourceGUID do the
// same.
HRESULT CoThing::GetClassID(VARIANT* clsid)
{
    return Shell(__uuidof(_IPersistentObject), [&] { *clsid = m_impl.GetClassID().Detach(); });
}

HRESULT CoThing::Delete(long force, long* result)
{
    return Shell(__uuidof(_IPersistentObject), [&] { *result = m_impl.Delete(force); });
}

HRESULT CoThing::Reload()
{
    return Shell(__uuidof(_IPersistentObject), [&] { m_impl.Reload(); });
}

HRESULT CoThing::GetName(BSTR* name)
{
    return Shell(__uuidof(_IPersistentObject), [&] { *name = OutString(m_impl.m_name); });
}

HRESULT CoThing::SetName(BSTR name)
{
    return Shell(__uuidof(_IPersistentObject), [&] { m_impl.SetName(_bstr_t(name)); });
}

// A plain copy of a field cannot throw, so no Shell is needed.
HRESULT CoThing::GetIntOID(long* intOID)
{
    *intOID = m_impl.m_intOID;
    return S_OK;
}

HRESULT CoThing::SetIntOID(long intOID)
{
    // Stored directly in the field; no method of the implementation object runs.
    m_impl.m_intOID = intOID;
    return S_OK;
}

HRESULT CoThing::ReadFields(_IFieldBag* bag, long* result)
{
    // The smart pointer holds a reference to the bag for the length of the call.
    return Shell(__uuidof(_IPersistentState), [&] { *result = m_impl.ReadFields(_IFieldBagPtr(bag)); });
}

HRESULT CoThing::WriteFields(_IFieldBag* bag, long* result)
{
    return Shell(__uuidof(_IPersistentState), [&] { *result = m_impl.WriteFields(_IFieldBagPtr(bag)); });
}

HRESULT CoThing::AddPersistentRef()
{
    m_impl.AddPersistentRef();
    return S_OK;
}

HRESULT CoThing::ReleasePersistentRef()
{
    m_impl.ReleasePersistentRef();
    return S_OK;
}

HRESULT CoThing::SetStore(_IPersistentFactory* store)
{
    return Shell(__uuidof(_IPersistentState), [&] { m_impl.SetStore(_IPersistentFactoryPtr(store)); });
}

HRESULT CoThing::IsUnchanged(long* unchanged)
{
    *unchanged = m_impl.IsUnchanged();
    return S_OK;
}

HRESULT CoThing::IsUnreferenced(long* unreferenced)
{
    *unreferenced = m_impl.IsUnreferenced();
    return S_OK;
}

HRESULT CoThing::GetTypeName(BSTR* typeName)
{
    return Shell(__uuidof(_IPersistentState), [&] { *typeName = OutString(m_impl.GetTypeName()); });
}

HRESULT CoThing::GetObjectID(VARIANT* objectID)
{
    return Shell(__uuidof(_IPersistentState), [&] { *objectID = m_impl.GetObjectID().Detach(); });
}

CoThingFactory::CoThingFactory(AdoPersistentObj* manager) : m_manager(manager)
{
    // With two base interfaces the address depends on the type, so the pointer is cast to
    // _IObjectContainer before it becomes an integer. Whoever turns the integer back must use that
    // same interface.
    m_manager->SetOwner(reinterpret_cast<LONG_PTR>(static_cast<_IObjectContainer*>(this)));
}

// The manager dies with the factory, so a test must neither delete it nor use m_manager after the
// last release.
CoThingFactory::~CoThingFactory() { delete m_manager; }

HRESULT CoThingFactory::Add(_IPersistentObject* object, long* result)
{
    return Shell(__uuidof(_IObjectContainer), [&] { *result = m_manager->Add(_IPersistentObjectPtr(object)); });
}

HRESULT CoThingFactory::Query(_IQuery* query, _IObjectCollection** objects)
{
    return Shell(__uuidof(_IObjectContainer),
                 [&] { *objects = OutObject<_IObjectCollection>(m_manager->Query(_IQueryPtr(query))); });
}

HRESULT CoThingFactory::GetCount(long* count)
{
    return Shell(__uuidof(_IObjectContainer), [&] { *count = m_manager->GetCount(); });
}

HRESULT CoThingFactory::GetItem(long intOID, _IPersistentObject** object)
{
    // When the manager returns no object, the caller gets S_OK with a null pointer and has to test
    // for it.
    return Shell(__uuidof(_IObjectContainer),
                 [&] { *object = OutObject<_IPersistentObject>(m_manager->GetItem(intOID)); });
}

HRESULT CoThingFactory::GetAll(_IObjectCollection** objects)
{
    return Shell(__uuidof(_IObjectContainer),
                 [&] { *objects = OutObject<_IObjectCollection>(m_manager->GetAll()); });
}

HRESULT CoThingFactory::Remove(_IPersistentObject* object, long force, long* result)
{
    return Shell(__uuidof(_IObjectContainer),
                 [&] { *result = m_manager->Remove(_IPersistentObjectPtr(object), force); });
}

HRESULT CoThingFactory::Select(BSTR filter, _IObjectCollection** objects)
{
    // A null filter becomes an empty _bstr_t.
    return Shell(__uuidof(_IObjectContainer),
                 [&] { *objects = OutObject<_IObjectCollection>(m_manager->Select(_bstr_t(filter))); });
}

HRESULT CoThingFactory::Reload(_IPersistentObject* object)
{
    return Shell(__uuidof(_IObjectContainer), [&] { m_manager->Reload(_IPersistentObjectPtr(object)); });
}

HRESULT CoThingFactory::Uncache(long intOID)
{
    return Shell(__uuidof(_IPersistentFactory), [&] { m_manager->Uncache(intOID); });
}

HRESULT CoThingFactory::Update(_IPersistentObject* object, long* result)
{
    return Shell(__uuidof(_IPersistentFactory),
                 [&] { *result = m_manager->Update(_IPersistentObjectPtr(object)); });
}

HRESULT CoThingFactory::GetSourceGUID(long sourceID, VARIANT* guid)
{
    return Shell(__uuidof(_IPersistentFactory), [&] { *guid = m_manager->GetSourceGUID(sourceID).Detach(); });
}

HRESULT CoThingFactory::SupportsInterface(VARIANT iid, long* supported)
{
    return Shell(__uuidof(_IPersistentFactory), [&] { *supported = m_manager->SupportsInterface(iid); });
}

HRESULT CoThingFactory::SetupTables()
{
    return Shell(__uuidof(_IPersistentFactory), [&] { m_manager->SetupTables(); });
}

HRESULT CoThingFactory::GetSelectAllText(BSTR* text)
{
    return Shell(__uuidof(_IPersistentFactory), [&] { *text = OutString(m_manager->GetSelectAllText()); });
}

HRESULT CoThingFactory::GetClassID(VARIANT* clsid)
{
    return Shell(__uuidof(_IPersistentFactory), [&] { *clsid = m_manager->GetClassID().Detach(); });
}

HRESULT CoThingFactory::GetText(BSTR* text)
{
    return Shell(__uuidof(_IPersistentFactory), [&] { *text = OutString(m_manager->GetText()); });
}

HRESULT CoThingFactory::SetText(BSTR text)
{
    return Shell(__uuidof(_IPersistentFactory), [&] { m_manager->SetText(_bstr_t(text)); });
}

HRESULT CoThingFactory::CreateFromFields(_IFieldBag* bag, _IPersistentObject** object)
{
    return Shell(__uuidof(_IPersistentFactory), [&] {
        *object = OutObject<_IPersistentObject>(m_manager->CreateFromFields(_IFieldBagPtr(bag)));
    });
}

HRESULT CoThingFactory::GetExtension(IUnknown** extension)
{
    // The manager's pointer is passed on as it is: unlike OutObject, nothing here adds a
    // reference.
    return Shell(__uuidof(_IPersistentFactory), [&] { *extension = m_manager->GetExtension(); });
}

void RegisterTestClasses()
{
    // Later calls return at once, so fixtures can each call this without registering the classes
    // twice.
    static bool registered = false;
    if (registered)
        return;
    DWORD cookie = 0;
    // Multiple use lets one class object serve any number of creations. The cookie is not kept, as
    // nothing here revokes the registration.
    CoRegisterClassObject(CLSID_TestThing, &g_thingClass, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    CoRegisterClassObject(CLSID_TestThingFactory, &g_factoryClass, CLSCTX_INPROC_SERVER,
                          REGCLS_MULTIPLEUSE, &cookie);
    registered = true;
}

// No reference is taken. Null makes later creations of the factory class fail until another
// factory is set.
void SetCurrentFactory(CoThingFactory* factory) { g_currentFactory = factory; }
