// Shared columns, change flags and store of every persistent implementation object.
#include "SharePersistObj.h"
#include "PersistenceSqlText.h"
#include <AfxBestEffort.h>
#include <cstring>
#include <cwchar>

namespace {

thread_local IUnknown* t_releasing = nullptr;

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

} // namespace

ReleasingObject::ReleasingObject(IUnknown* state) : m_previous(t_releasing)
{
    t_releasing = state;
}

ReleasingObject::~ReleasingObject() { t_releasing = m_previous; }

IUnknown* ReleasingObject::Current() { return t_releasing; }

_bstr_t TrimmedText(const _bstr_t& text)
{
    // Trimmed as UTF-16: through the code page a character it lacks would come back as a
    // look-alike, and a text would be stored other than it was given. The text ends at its
    // first NUL, as 8-bit text does.
    const wchar_t* begin = text.length() ? static_cast<const wchar_t*>(text) : L"";
    const wchar_t* end = begin + std::wcslen(begin);
    const wchar_t* first = begin;
    const wchar_t* last = end;
    while (first < last && IsBlank(first[0]))
        ++first;
    while (last > first && IsBlank(last[-1]))
        --last;
    // Every loaded name and port is kept as it is, uncopied.
    if (first == begin && last == end && static_cast<size_t>(end - begin) == text.length())
        return text;
    return _bstr_t(std::wstring(first, last).c_str());
}

_bstr_t TakeText(_variant_t& value)
{
    // _bstr_t(value) copies the string up to its first NUL, so one with a NUL inside goes that way.
    if (value.vt == VT_BSTR && value.bstrVal && std::wcslen(value.bstrVal) == SysStringLen(value.bstrVal)) {
        _bstr_t text(value.bstrVal, false);
        value.vt = VT_EMPTY;
        value.bstrVal = nullptr;
        return text;
    }
    return _bstr_t(value);
}

SharePersistObj::SharePersistObj()
    : m_intOID(0), m_modified(0), m_factoryCLSID(nullptr), m_pRefCount(0), m_savePending(false),
      m_sourceID(0), m_OID(0)
{
}

SharePersistObj::~SharePersistObj() {}

_IPersistentObjectPtr SharePersistObj::Self()
{
    return _IPersistentObjectPtr::QueryFrom(GetOwnerUnknown());
}

long SharePersistObj::Save()
{
    HRESULT created = S_OK;
    if (m_store == 0 && m_factoryCLSID) {
        created = m_store.CreateInstance(*m_factoryCLSID, nullptr, CLSCTX_ALL);
        // A never-stored object is always written.
        if (m_store != 0 && m_intOID == 0)
            m_modified = 1;
    }
    if (!m_modified && !m_savePending)
        return 0;
    // The caller learns why the store could not be made, not merely that there is none.
    if (m_store == 0)
        _com_issue_error(FAILED(created) ? created : E_POINTER);
    // The store's update writes only objects that answer IsUnchanged with 0.
    m_modified = 1;
    const long result = m_store->Update(Self());
    if (result != 0)
        return result;
    m_modified = 0;
    m_savePending = false;
    return 0;
}

_variant_t SharePersistObj::GetClassID()
{
    GuidVariant clsid(m_handler->GetObjectCLSID());
    return _variant_t(static_cast<const VARIANT&>(clsid));
}

long SharePersistObj::Delete(long force)
{
    if (m_store == 0 || m_intOID == 0)
        return 0;
    _IObjectContainerPtr container = _IObjectContainerPtr::QueryFrom(m_store.GetInterfacePtr());
    const long result = container->Remove(Self(), force);
    if (force) {
        m_savePending = false;
        m_modified = 0;
        if (result == 0)
            m_intOID = 0;
    }
    return result;
}

void SharePersistObj::Reload()
{
    if (m_store == 0 || m_intOID == 0)
        return;
    _IObjectContainerPtr container = _IObjectContainerPtr::QueryFrom(m_store.GetInterfacePtr());
    container->Reload(Self());
}

void SharePersistObj::SetName(_bstr_t name)
{
    m_name = name;
    m_modified = 1;
}

long SharePersistObj::ReadFields(_IFieldBagPtr bag)
{
    // Names made once: loading reads every field of every row, and a name allocated (or
    // converted through the code page) for every read was a good part of a load's time.
    static const _bstr_t kName(L"Name"), kIntOID(L"IntOID"), kOID(L"OID"), kPRefCount(L"PRefCount"),
        kSourceID(L"SourceID");
    try {
        // A row without a name still loads; its IntOID must not be lost.
        _variant_t name = bag->GetField(kName);
        m_name = (name.vt == VT_NULL || name.vt == VT_EMPTY) ? _bstr_t() : TakeText(name);
        m_intOID = static_cast<long>(bag->GetField(kIntOID));
        _variant_t oid = bag->GetField(kOID);
        m_OID = oid.vt == VT_NULL ? m_intOID : static_cast<long>(oid);
        m_pRefCount = static_cast<long>(bag->GetField(kPRefCount));
        m_sourceID = static_cast<long>(bag->GetField(kSourceID));
        OnPersisted();
        return 0;
    } catch (CException* e) {
        e->Delete();
        return 1;
    } catch (...) {
        return 1;
    }
}

long SharePersistObj::WriteFields(_IFieldBagPtr bag)
{
    try {
        const bool isNew = m_intOID == 0;
        if (!isNew)
            m_OID = m_intOID;
        m_name = TrimmedText(m_name);
        bag->SetField(_bstr_t("Name"), _variant_t(m_name));
        if (isNew) {
            // The store put the new object's ids into the bag before asking it to write.
            m_intOID = static_cast<long>(bag->GetField(_bstr_t("IntOID")));
            m_sourceID = static_cast<long>(bag->GetField(_bstr_t("SourceID")));
            _variant_t oid = bag->GetField(_bstr_t("OID"));
            m_OID = (oid.vt == VT_NULL || oid.vt == VT_EMPTY) ? m_intOID : static_cast<long>(oid);
        }
        bag->SetField(_bstr_t("OID"), _variant_t(m_OID));
        bag->SetField(_bstr_t("PRefCount"), _variant_t(m_pRefCount));
        if (isNew)
            OnPersisted();
        m_savePending = false;
        return 0;
    } catch (CException* e) {
        e->Delete();
        return 1;
    }
}

void SharePersistObj::AddPersistentRef()
{
    ++m_pRefCount;
    m_modified = 1;
    if (m_pRefCount != 0)
        m_savePending = true;
}

void SharePersistObj::ReleasePersistentRef()
{
    if (m_pRefCount == 0)
        return;
    --m_pRefCount;
    if (m_pRefCount > 0)
        m_savePending = true;
}

void SharePersistObj::SetStore(_IPersistentFactoryPtr store) { m_store = store; }

_variant_t SharePersistObj::GetObjectID()
{
    GuidVariant source(static_cast<const VARIANT&>(m_store->GetSourceGUID(m_sourceID)));
    const GUID guid = source.GetGuid();
    unsigned char bytes[20];
    std::memcpy(bytes, &guid, 16);
    const long oid = m_OID;
    for (int i = 0; i < 4; ++i)
        bytes[16 + i] = static_cast<unsigned char>((static_cast<unsigned long>(oid) >> (8 * i)) & 0xFF);
    return PackObjectID(bytes);
}

void SharePersistObj::FinalRelease()
{
    AfxBestEffort(Dropped::InTeardown, [&] {
        if (m_store == 0)
            return;
        if (m_savePending) {
            m_modified = 1;
            // A failed save on the last release has nobody left to report to; the object
            // must still leave the cache, which would otherwise keep a freed object.
            AfxBestEffort(Dropped::InTeardown, [&] { Save(); });
        }
        _IPersistentStatePtr self = _IPersistentStatePtr::QueryFrom(GetOwnerUnknown());
        ReleasingObject releasing(self.GetInterfacePtr());
        m_store->Uncache(m_intOID);
    });
}

_IPersistentObjectPtr SharePersistObj::GetFirstObject(_IObjectContainerPtr container)
{
    auto item = container->GetAll()->Item(1);
    return _IPersistentObjectPtr::QueryFrom(item.GetInterfacePtr());
}

_variant_t SharePersistObj::GetKey() { return m_key; }

void SharePersistObj::OnPersisted() {}

_variant_t PackObjectID(const unsigned char (&bytes)[20])
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 20);
    if (!array)
        _com_issue_error(E_OUTOFMEMORY);
    void* data = nullptr;
    const HRESULT hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr)) {
        SafeArrayDestroy(array);
        _com_issue_error(hr);
    }
    std::memcpy(data, bytes, 20);
    SafeArrayUnaccessData(array);
    _variant_t id;
    V_VT(&id) = VT_ARRAY | VT_UI1;
    V_ARRAY(&id) = array;
    return id;
}
