// A persistent class of the tests: "things" with a code and a note of their own, the COM
// object that owns each implementation object, and a factory that is the things' store and
// forwards to a persistence manager. Both classes are registered in this process only.
#pragma once
#include "AdoPersistentObj.h"
#include <ComDouble.h>
#include <utility>
#include <vector>

extern const CLSID CLSID_TestThing;
extern const CLSID CLSID_TestThingFactory;

class PersistentThing : public SharePersistObj {
public:
    long ReadFields(_IFieldBagPtr bag);
    long WriteFields(_IFieldBagPtr bag);
    void OnPersisted() override { ++m_persistedCalls; }

    long m_code = 0;
    _bstr_t m_note;
    int m_persistedCalls = 0;
    // Makes WriteFields fail with a COM error of its own, as an object can.
    bool m_refuseWrites = false;
    // Fields a test adds to what the thing writes, as a class with more columns would.
    std::vector<std::pair<_bstr_t, _variant_t>> m_moreFields;
};

class CoThing final : public testsupport::CountedDouble<ISupportErrorInfo, _IPersistentObject, _IPersistentState>,
                      public Handler {
public:
    CoThing();
    ~CoThing() override;

    // Objects alive in the process, to see who keeps them.
    static long s_alive;

    PersistentThing m_impl;

    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID) override { return S_OK; }

    // _IPersistentObject
    HRESULT STDMETHODCALLTYPE Reserved1(long* result) override;
    HRESULT STDMETHODCALLTYPE Reserved2(long* result) override;
    HRESULT STDMETHODCALLTYPE Save(long* result) override;
    HRESULT STDMETHODCALLTYPE GetClassID(VARIANT* clsid) override;
    HRESULT STDMETHODCALLTYPE Delete(long force, long* result) override;
    HRESULT STDMETHODCALLTYPE Reload() override;
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE SetName(BSTR name) override;
    HRESULT STDMETHODCALLTYPE GetIntOID(long* intOID) override;
    HRESULT STDMETHODCALLTYPE SetIntOID(long intOID) override;

    // _IPersistentState
    HRESULT STDMETHODCALLTYPE ReadFields(_IFieldBag* bag, long* result) override;
    HRESULT STDMETHODCALLTYPE WriteFields(_IFieldBag* bag, long* result) override;
    HRESULT STDMETHODCALLTYPE AddPersistentRef() override;
    HRESULT STDMETHODCALLTYPE ReleasePersistentRef() override;
    HRESULT STDMETHODCALLTYPE SetStore(_IPersistentFactory* store) override;
    HRESULT STDMETHODCALLTYPE IsUnchanged(long* unchanged) override;
    HRESULT STDMETHODCALLTYPE IsUnreferenced(long* unreferenced) override;
    HRESULT STDMETHODCALLTYPE GetTypeName(BSTR* typeName) override;
    HRESULT STDMETHODCALLTYPE GetObjectID(VARIANT* objectID) override;

    // Handler
    IUnknown* GetUnknown() override { return static_cast<ISupportErrorInfo*>(this); }
    CLSID GetObjectCLSID() override { return CLSID_TestThing; }
};

// Made with the caller's reference.
class CoThingFactory final : public testsupport::CountedDouble<_IObjectContainer, _IPersistentFactory> {
public:
    // Takes ownership of the manager and makes itself its owner.
    explicit CoThingFactory(AdoPersistentObj* manager);
    ~CoThingFactory() override;

    AdoPersistentObj* m_manager;

    // _IObjectContainer
    HRESULT STDMETHODCALLTYPE Add(_IPersistentObject* object, long* result) override;
    HRESULT STDMETHODCALLTYPE Query(_IQuery* query, _IObjectCollection** objects) override;
    HRESULT STDMETHODCALLTYPE GetCount(long* count) override;
    HRESULT STDMETHODCALLTYPE GetItem(long intOID, _IPersistentObject** object) override;
    HRESULT STDMETHODCALLTYPE GetAll(_IObjectCollection** objects) override;
    HRESULT STDMETHODCALLTYPE Remove(_IPersistentObject* object, long force, long* result) override;
    HRESULT STDMETHODCALLTYPE Select(BSTR filter, _IObjectCollection** objects) override;
    HRESULT STDMETHODCALLTYPE Reload(_IPersistentObject* object) override;

    // _IPersistentFactory
    HRESULT STDMETHODCALLTYPE Uncache(long intOID) override;
    HRESULT STDMETHODCALLTYPE Update(_IPersistentObject* object, long* result) override;
    HRESULT STDMETHODCALLTYPE GetSourceGUID(long sourceID, VARIANT* guid) override;
    HRESULT STDMETHODCALLTYPE SupportsInterface(VARIANT iid, long* supported) override;
    HRESULT STDMETHODCALLTYPE SetupTables() override;
    HRESULT STDMETHODCALLTYPE GetSelectAllText(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE GetClassID(VARIANT* clsid) override;
    HRESULT STDMETHODCALLTYPE GetText(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE SetText(BSTR text) override;
    HRESULT STDMETHODCALLTYPE CreateFromFields(_IFieldBag* bag, _IPersistentObject** object) override;
    HRESULT STDMETHODCALLTYPE GetExtension(IUnknown** extension) override;
};

// Registers the class objects of both classes in this process; the factory class object
// hands out the current factory.
void RegisterTestClasses();
void SetCurrentFactory(CoThingFactory* factory);
