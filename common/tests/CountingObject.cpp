// The counting object's IUnknown, its dispatch stubs and its _ICountOther part, which counts
// apart from the object and delegates to it.
#include "CountingObject.h"

#include <cstdio>

// Both parts feed one lifetime count: the _ICountOther part adjusts otherRefs and then forwards to
// the object, so refs includes otherRefs and the part lives exactly as long as its owner.
// Construction and destruction move live, which tests compare before and after a scope. The class
// object creates with one reference, queries for the requested interface and then drops its own
// reference, so a refused query destroys the new object at once.
LONG CountingObject::live = 0;

CountingObject::CountingObject(bool withOther) : m_withOther(withOther), m_other(this)
{
    ++live;
}

CountingObject::~CountingObject()
{
    --live;
}

STDMETHODIMP CountingObject::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // These four IIDs give the same pointer, and the _ICountOther part forwards its queries here,
    // so IUnknown has one identity whichever part is asked.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(_ICountBase) ||
        riid == __uuidof(_ICountDerived))
        *ppv = static_cast<_ICountDerived*>(this);
    else if (riid == IID_ISupportErrorInfo)
        *ppv = static_cast<ISupportErrorInfo*>(this);
    else if (riid == __uuidof(_ICountOther) && m_withOther)
        *ppv = &m_other;
    if (!*ppv)
        return E_NOINTERFACE;
    // The call goes through the pointer being returned: for _ICountOther it lands in
    // CountingOtherPart::AddRef and raises both counts, for the others it raises refs alone.
    static_cast<IUnknown*>(*ppv)->AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CountingObject::AddRef()
{
    return ++refs;
}

STDMETHODIMP_(ULONG) CountingObject::Release()
{
    // The result is kept in a local because the members are gone after delete this.
    ULONG left = --refs;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP CountingObject::InterfaceSupportsErrorInfo(REFIID riid)
{
    return riid == errorInfoIid ? S_OK : S_FALSE;
}

STDMETHODIMP CountingObject::SetText(BSTR value)
{
    text = value ? value : L"";
    return S_OK;
}

STDMETHODIMP CountingObject::GetText(BSTR* value)
{
    *value = SysAllocString(text.c_str());
    return S_OK;
}

STDMETHODIMP CountingObject::Fail(LONG hr, BSTR description)
{
    ICreateErrorInfo* create = nullptr;
    if (SUCCEEDED(CreateErrorInfo(&create))) {
        create->SetDescription(description);
        IErrorInfo* info = nullptr;
        if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
            // SetErrorInfo keeps its own reference for the thread, so both local pointers are
            // still released here. If building the info fails, hr is returned all the same.
            SetErrorInfo(0, info);
            info->Release();
        }
        create->Release();
    }
    return hr;
}

STDMETHODIMP CountingObject::Echo(VARIANT value, VARIANT* echoed)
{
    return VariantCopy(echoed, &value);
}

STDMETHODIMP CountingObject::GetOther(_ICountOther** other)
{
    *other = nullptr;
    if (!m_withOther)
        return E_NOINTERFACE;
    *other = &m_other;
    // Taken on the part rather than the object, so that the caller's Release through the part
    // balances otherRefs as well as refs.
    m_other.AddRef();
    return S_OK;
}

STDMETHODIMP CountingObject::FailWith(_ICountOther* other, LONG hr)
{
    // The cast requires that a non-null argument is a CountingOtherPart. The count read belongs to
    // the argument's object, which can differ from this one; -1 stands for null.
    seenArgumentRefs = other ? static_cast<CountingOtherPart*>(other)->Owner()->otherRefs : -1;
    return Fail(hr, nullptr);
}

STDMETHODIMP CountingObject::get_Number(LONG* value)
{
    *value = number;
    return S_OK;
}

STDMETHODIMP CountingObject::put_Number(LONG value)
{
    number = value;
    return S_OK;
}

STDMETHODIMP CountingObject::GuidData1(GUID guid, LONG* data1)
{
    *data1 = static_cast<LONG>(guid.Data1);
    return S_OK;
}

STDMETHODIMP CountingObject::Defaults(LONG number, BSTR text, VARIANT missing, BSTR* joined)
{
    // COM marks an omitted optional argument this way. With 7, "x" and an omitted variant the
    // result is "7|x|missing".
    bool isMissing = missing.vt == VT_ERROR && missing.scode == DISP_E_PARAMNOTFOUND;
    wchar_t buffer[128];
    swprintf(buffer, 128, L"%ld|%ls|%ls", static_cast<long>(number), text ? text : L"",
             isMissing ? L"missing" : L"given");
    *joined = SysAllocString(buffer);
    return S_OK;
}

STDMETHODIMP CountingObject::Identity(IUnknown* object, IUnknown** same)
{
    return object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(same));
}

STDMETHODIMP CountingOtherPart::QueryInterface(REFIID riid, void** ppv)
{
    return m_owner->QueryInterface(riid, ppv);
}

STDMETHODIMP_(ULONG) CountingOtherPart::AddRef()
{
    ++m_owner->otherRefs;
    return m_owner->AddRef();
}

STDMETHODIMP_(ULONG) CountingOtherPart::Release()
{
    // This must come first: the delegated Release may delete the owner, and this part with it.
    --m_owner->otherRefs;
    return m_owner->Release();
}

STDMETHODIMP CountingOtherPart::Ping(LONG* pings)
{
    *pings = ++m_owner->pings;
    return S_OK;
}

STDMETHODIMP CountingOtherPart::GetText(BSTR* text)
{
    *text = SysAllocString(L"other");
    return S_OK;
}

CountingClass::CountingClass(REFCLSID clsid, bool withOther) : m_withOther(withOther)
{
    if (FAILED(CoRegisterClassObject(clsid, this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie)))
        m_cookie = 0;
}

CountingClass::~CountingClass()
{
    if (m_cookie)
        CoRevokeClassObject(m_cookie);
}

STDMETHODIMP CountingClass::CreateInstance(IUnknown* outer, REFIID riid, void** ppv)
{
    *ppv = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    CountingObject* object = new CountingObject(m_withOther);
    HRESULT hr = object->QueryInterface(riid, ppv);
    // Borrowed, without a reference: it can be used only while somebody holds the reference handed
    // out through ppv.
    last = object;
    object->Release();
    return hr;
}
