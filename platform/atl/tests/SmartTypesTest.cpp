// Strings, variants and interface pointers: ownership and the ANSI code page.
#include <atlbase.h>
#include <atlcom.h>
#include <gtest/gtest.h>

namespace {

// Exercises the ATL wrappers for strings, variants and interface pointers, looking at who owns
// what after a copy, a hand-over or taking an address. The string and variant tests compare
// contents and buffers, while the pointer test reads the reference count of this small COM object,
// whose methods are mere placeholders.
class ATL_NO_VTABLE CCounted : public CComObjectRootEx<CComSingleThreadModel>,
                               public IPersistStream {
public:
    BEGIN_COM_MAP(CCounted)
        COM_INTERFACE_ENTRY(IPersistStream)
        COM_INTERFACE_ENTRY(IPersist)
    END_COM_MAP()
    STDMETHOD(GetClassID)(CLSID*) { return E_NOTIMPL; }
    STDMETHOD(IsDirty)() { return S_FALSE; }
    STDMETHOD(Load)(IStream*) { return E_NOTIMPL; }
    STDMETHOD(Save)(IStream*, BOOL) { return E_NOTIMPL; }
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER*) { return E_NOTIMPL; }
};

TEST(CComBSTR, ConvertsTheAnsiCodePageAndKeepsEmbeddedNuls)
{
    // The expected text depends on the process running with ANSI code page 1253.
    CComBSTR greek("\xC6\xF5\xE3\xFC\xF2");  // "Ζυγός" in code page 1253
    EXPECT_TRUE(greek == L"\x0396\x03C5\x03B3\x03CC\x03C2");

    // The length is given because counting up to the first NUL would keep only the "a".
    CComBSTR withNul(3, L"a\0b");
    CComBSTR copy(withNul);
    EXPECT_EQ(3u, copy.Length());
    EXPECT_TRUE(copy == withNul);
    EXPECT_EQ(S_OK, copy.Append(L"c"));
    EXPECT_EQ(4u, copy.Length());
    // Appending adds after the full length, giving a, NUL, b, c, so index 2 is still b.
    EXPECT_EQ(L'b', copy.m_str[2]);

    // Handing the address out for an out-parameter frees what was held.
    BSTR* out = &copy;
    EXPECT_EQ(nullptr, *out);
    EXPECT_TRUE(CComBSTR() == L"") << "NULL and empty are the same string";
}

TEST(CComVariant, CopiesOwnTheirStringsAndHandOverOnDetach)
{
    CComVariant text(L"ζυγός");
    CComVariant copy(text);
    // Different buffers, so each variant can free its own string.
    EXPECT_NE(text.bstrVal, copy.bstrVal);
    EXPECT_TRUE(copy == text);

    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    // Detach has to clear the target first, or this string would leak.
    target.bstrVal = SysAllocString(L"freed by Detach");
    ASSERT_EQ(S_OK, copy.Detach(&target));
    EXPECT_EQ(VT_EMPTY, copy.vt);
    EXPECT_STREQ(L"ζυγός", target.bstrVal);

    CComVariant taken;
    ASSERT_EQ(S_OK, taken.Attach(&target));
    EXPECT_EQ(VT_EMPTY, target.vt);
    EXPECT_TRUE(taken == text);
    EXPECT_FALSE(taken == CComVariant(L"other"));
    // The types differ, VT_I4 against VT_R8, so equal numbers do not make equal variants.
    EXPECT_FALSE(CComVariant(1L) == CComVariant(1.0));
}

TEST(CComPtr, CountsReferencesAndQueries)
{
    CComObject<CCounted>* object = NULL;
    ASSERT_EQ(S_OK, CComObject<CCounted>::CreateInstance(&object));
    {
        CComPtr<IPersistStream> stream(object);
        // CreateInstance leaves the count at 0, so the first smart pointer makes it 1.
        EXPECT_EQ(1, object->m_dwRef);
        CComPtr<IPersistStream> second;
        second = stream;
        EXPECT_EQ(2, object->m_dwRef);

        CComQIPtr<IPersist> persist(stream);
        EXPECT_NE(nullptr, persist.p);
        CComQIPtr<IStream> none(stream);
        EXPECT_EQ(nullptr, none.p);
        EXPECT_TRUE(persist.IsEqualObject(stream));
        // stream, second and persist hold one each; the failed query added nothing and the
        // identity check gave back what it took.
        EXPECT_EQ(3, object->m_dwRef);

        IPersistStream** slot = &second;
        EXPECT_EQ(nullptr, *slot) << "the old pointer is released first";
        EXPECT_EQ(2, object->m_dwRef);
    }
    // Released by the last holder: nothing left to look at but the module's count.
    EXPECT_EQ(0, _Module.GetLockCount());
}

}  // namespace
