// Base of every implementation object behind a persistent COM object: the columns every
// persistent class shares (Name, IntOID, OID, PRefCount, SourceID), the change flags and the
// object's store (its factory). The owning COM object answers _IPersistentObject and
// _IPersistentState through these operations and sets m_handler and m_factoryCLSID.
#pragma once
#include "HostInterfaces.h"

class SharePersistObj : public virtual HandledObject {
public:
    SharePersistObj();
    ~SharePersistObj();

    long Reserved1() { return 0; }
    long Reserved2() { return 0; }
    // 0 when the object is written or had nothing to write; non-zero when its store refused
    // it, and the save then stays pending.
    long Save();
    _variant_t GetClassID();
    long Delete(long force);
    void Reload();
    void SetName(_bstr_t name);
    long ReadFields(_IFieldBagPtr bag);
    long WriteFields(_IFieldBagPtr bag);
    void AddPersistentRef();
    void ReleasePersistentRef();
    void SetStore(_IPersistentFactoryPtr store);
    long IsUnchanged() { return m_modified ? 0 : 1; }
    long IsUnreferenced() { return m_pRefCount == 0 ? 1 : 0; }
    _bstr_t GetTypeName() { return _bstr_t("SharePersistObj"); }
    _variant_t GetObjectID();
    // Called by the owning COM object on its last Release, while it still holds a reference.
    void FinalRelease();
    _IPersistentObjectPtr GetFirstObject(_IObjectContainerPtr container);

    virtual _variant_t GetKey();
    // Runs after the fields were read and after the first write of a new object.
    virtual void OnPersisted();

    _bstr_t m_name;
    long m_intOID;
    long m_modified;
    const CLSID* m_factoryCLSID;
    long m_pRefCount;
    bool m_savePending;
    _variant_t m_key;
    _IPersistentFactoryPtr m_store;
    long m_sourceID;
    long m_OID;

protected:
    // The object's own _IPersistentObject: its owning COM object's identity.
    _IPersistentObjectPtr Self();

private:
    SharePersistObj(const SharePersistObj&) = delete;
    SharePersistObj& operator=(const SharePersistObj&) = delete;
};

// While an object's last release asks its store to drop it from the cache, the object names
// itself here (its _IPersistentState), so that the manager drops the entry that holds that very
// object and no other: the store's Uncache carries only an IntOID, which the object may have
// changed since it was cached, or which another object may hold. One per thread.
class ReleasingObject {
public:
    explicit ReleasingObject(IUnknown* state);
    ~ReleasingObject();
    // The releasing object, or NULL outside a last release.
    static IUnknown* Current();

private:
    ReleasingObject(const ReleasingObject&) = delete;
    ReleasingObject& operator=(const ReleasingObject&) = delete;
    IUnknown* m_previous;
};

// The text without leading and trailing blanks (space, tab, line feed, vertical tab, form
// feed, carriage return), up to its first NUL; every other character kept as given.
_bstr_t TrimmedText(const _bstr_t& text);

// _bstr_t(value), the value's string taken over instead of copied when it holds one that reads
// the same (no NUL inside); value is left empty then.
_bstr_t TakeText(_variant_t& value);

// The 20-byte object id: the source GUID as it lies in memory, then the OID little-endian.
_variant_t PackObjectID(const unsigned char (&bytes)[20]);
