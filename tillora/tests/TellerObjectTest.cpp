// The three teller dialog objects as a COM client reaches them: registration by the module,
// the unload test while one lives, and the COM shells (out-values, NULL pointers, tags, error
// information, the merged dispatcher), all without showing a window.
#include "DialogClassIds.h"
#include "TilloraTestSupport.h"
#include <Barcode_ptr.h>
#include <Callisk_ptr.h>
#include <Tillora.h>
#include <Vistrel_ptr.h>
#include <gtest/gtest.h>

using namespace tillora_test;

namespace {

// One row per teller class: name is the part of the ProgID after "Tillora." and also labels the
// failures of a loop pass, clsid points at the class id constant.
struct TellerClass {
    const wchar_t* name;
    const CLSID* clsid;
};

// Four tests loop over this table, so a row added here is held to all of them, including the
// expectation that the class answers IDispatch with its _IGuestView part. A class with another
// default interface needs a test of its own, as the receipt object has below.
const TellerClass kTellers[] = {
    {L"TellersListDlg", &CLSID__TellersListDlg},
    {L"TellerOrdersDlg", &CLSID__TellerOrdersDlg},
    {L"TellerDlg", &CLSID__TellerDlg},
};

// Reads a string value below HKEY_CLASSES_ROOT; without a name it reads the key's default value.
// Each failure becomes the text "<missing>", so a comparison in a test fails with something
// readable.
std::wstring Value(const std::wstring& key, const wchar_t* name = nullptr)
{
    wchar_t buffer[1024] = {0};
    // The size is in bytes, 2046 of the buffer's 2048; the zeroed last character stays a
    // terminator.
    DWORD size = sizeof(buffer) - sizeof(wchar_t);
    // Only REG_SZ is accepted: a value of another type, or one too long for the buffer, ends as
    // "<missing>" too.
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"<missing>";
    return buffer;
}

std::wstring Braced(const GUID& guid)
{
    // The registry form of a GUID has 38 characters with its braces, 39 with the terminator, so 40
    // is enough.
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

HRESULT CanUnloadNow()
{
    // Asks the module's own export instead of having COM unload it. Without the export the answer
    // is E_NOTIMPL, which is neither S_OK nor S_FALSE, so both kinds of expectation fail.
    auto fn = reinterpret_cast<HRESULT(WINAPI*)()>(reinterpret_cast<void*>(Export("DllCanUnloadNow")));
    return fn ? fn() : E_NOTIMPL;
}

// The caller owns the one reference returned. A failure is only recorded here, because gtest's
// ASSERT macros need a function returning void; callers therefore assert on the pointer before
// they use it.
IUnknown* Create(const CLSID& clsid)
{
    IUnknown* object = nullptr;
    EXPECT_EQ(S_OK, CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                     reinterpret_cast<void**>(&object)));
    return object;
}

template <class I>
I* As(IUnknown* object)
{
    I* p = nullptr;
    EXPECT_EQ(S_OK, object->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&p)));
    return p;
}

TEST(TellerObjects, RegisteredByTheModule)
{
    wchar_t modulePath[MAX_PATH];
    GetModuleFileNameW(Module(), modulePath, MAX_PATH);
    for (const TellerClass& c : kTellers) {
        SCOPED_TRACE(c.name);
        const std::wstring progId = std::wstring(L"Tillora.") + c.name;
        // Starts as GUID_NULL so that a failed lookup is compared with a defined value.
        CLSID byProgId = GUID_NULL;
        EXPECT_EQ(S_OK, CLSIDFromProgID(progId.c_str(), &byProgId));
        EXPECT_TRUE(IsEqualCLSID(*c.clsid, byProgId));
        // The version-independent ProgID must name version 1 as current: Tillora.TellerDlg leads
        // to Tillora.TellerDlg.1.
        EXPECT_EQ(progId + L".1", Value(progId + L"\\CurVer"));
        const std::wstring key = L"CLSID\\" + Braced(*c.clsid);
        // Compared without regard to case, since Windows paths that differ only in case name the
        // same file.
        EXPECT_EQ(0, _wcsicmp(modulePath, Value(key + L"\\InprocServer32").c_str()));
        EXPECT_EQ(L"Apartment", Value(key + L"\\InprocServer32", L"ThreadingModel"));
        EXPECT_EQ(L"{25EF7B4F-B10A-4708-AD69-504F3FFCCC1C}", Value(key + L"\\TypeLib"));
    }
}

TEST(TellerObjects, TheModuleStaysWhileADialogObjectLives)
{
    for (const TellerClass& c : kTellers) {
        SCOPED_TRACE(c.name);
        // The baseline: with an object still alive from an earlier test or pass, the S_FALSE below
        // would prove nothing about this class. A reference leaked by another test in this process
        // can therefore show up here.
        ASSERT_EQ(S_OK, CanUnloadNow());
        IUnknown* object = Create(*c.clsid);
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(S_FALSE, CanUnloadNow());
        // Create gave the only reference, so this Release destroys the object and the module must
        // be free again at once.
        object->Release();
        EXPECT_EQ(S_OK, CanUnloadNow());
    }
}

// Every shell: a NULL out-pointer is E_POINTER, out-values are set even when nothing is shown,
// NULL strings are empty text.
TEST(TellerObjects, ComShells)
{
    for (const TellerClass& c : kTellers) {
        SCOPED_TRACE(c.name);
        IUnknown* object = Create(*c.clsid);
        ASSERT_NE(nullptr, object);
        _IDialog* dialog = As<_IDialog>(object);
        _IGuestView* view = As<_IGuestView>(object);
        _ISDNEvents* calls = As<_ISDNEvents>(object);
        // 7 is a marker: the methods are expected to write 0, so a 7 left behind shows an
        // out-value that was never set.
        long a = 7, b = 7;
        BSTR text = reinterpret_cast<BSTR>(1);

        // The calls run while the array is being filled, in the order written; the loop afterwards
        // only compares the stored results. A new case must therefore not depend on a check made
        // in that loop.
        struct Case {
            const char* what;
            HRESULT expected;
            HRESULT actual;
        } cases[] = {
            {"Initialize(NULL out)", E_POINTER, dialog->Initialize(nullptr, nullptr)},
            {"Show(NULL out)", E_POINTER, dialog->Show(nullptr, 0, 0, nullptr)},
            {"GetTag(NULL)", E_POINTER, dialog->GetTag(nullptr)},
            {"KeyDown(NULL out)", E_POINTER, view->KeyDown(VK_RETURN, 1, 0, nullptr)},
            {"GetGuestFlag(NULL)", E_POINTER, view->GetGuestFlag(nullptr)},
            {"GetClientSize(NULL, cy)", E_POINTER, view->GetClientSize(nullptr, &b)},
            {"GetClientSize(cx, NULL)", E_POINTER, view->GetClientSize(&a, nullptr)},
            {"GetCaption(NULL)", E_POINTER, view->GetCaption(nullptr)},
            {"OnIncomingCall(NULL texts)", S_OK, calls->OnIncomingCall(1, nullptr, 0, nullptr, nullptr)},
            {"OnCallEnded(NULL texts)", S_OK, calls->OnCallEnded(1, nullptr, 0, nullptr, nullptr)},
            {"Close without a window", S_OK, view->Close()},
            {"Notify", S_OK, view->Notify(3)},
            {"Resize without a window", S_OK, view->Resize(100, 50)},
        };
        for (const Case& k : cases)
            EXPECT_EQ(k.expected, k.actual) << k.what;

        // Set again before each call, because an earlier call may already have written a 0 that
        // would hide a missing write.
        a = 7;
        EXPECT_EQ(S_OK, dialog->Initialize(nullptr, &a));
        EXPECT_EQ(0, a);
        a = 7;
        EXPECT_EQ(S_OK, view->KeyDown(VK_RETURN, 1, 0, &a));
        EXPECT_EQ(0, a);
        a = 7;
        EXPECT_EQ(S_OK, view->GetGuestFlag(&a));
        EXPECT_EQ(0, a);
        a = b = 7;
        EXPECT_EQ(S_OK, view->GetClientSize(&a, &b));
        EXPECT_EQ(0, a);
        EXPECT_EQ(0, b);
        // A marker that is no real string: it may only be compared, never read or freed.
        text = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(S_OK, view->GetCaption(&text));
        // A null caption passes as well as an allocated one, and SysFreeString accepts both.
        EXPECT_NE(reinterpret_cast<BSTR>(1), text);
        SysFreeString(text);

        // The tag: null until set, a copy of what was set, null again after a NULL.
        EXPECT_EQ(S_OK, dialog->GetTag(&text));
        EXPECT_EQ(nullptr, text);
        BSTR value = SysAllocString(L"τραπέζι 4");
        EXPECT_EQ(S_OK, dialog->SetTag(value));
        EXPECT_EQ(S_OK, dialog->GetTag(&text));
        // Stops the test here, since the lines below read the string.
        ASSERT_NE(nullptr, text);
        // A pointer different from the one passed in shows that the tag was copied, so the test
        // frees both strings itself.
        EXPECT_NE(value, text);
        EXPECT_STREQ(L"τραπέζι 4", text);
        SysFreeString(text);
        SysFreeString(value);
        EXPECT_EQ(S_OK, dialog->SetTag(nullptr));
        EXPECT_EQ(S_OK, dialog->GetTag(&text));
        EXPECT_EQ(nullptr, text);

        // Three references from As and one from Create: all four must go, or the object outlives
        // the pass and the unload test finds the module still in use.
        calls->Release();
        view->Release();
        dialog->Release();
        object->Release();
    }
}

// A failed Show is a failure, never S_OK, and leaves the result 0.
TEST(TellerObjects, AShowThatCannotEmbedFails)
{
    // TellerDlg is left out because its Show succeeds without a window, which the next test
    // covers.
    for (const CLSID* clsid : {&CLSID__TellersListDlg, &CLSID__TellerOrdersDlg}) {
        IUnknown* object = Create(*clsid);
        ASSERT_NE(nullptr, object);
        _IDialog* dialog = As<_IDialog>(object);
        long result = 7;
        // A handle that names no window.
        EXPECT_EQ(E_INVALIDARG, dialog->Show(nullptr, 0x7FFFFFF0, 0, &result));
        EXPECT_EQ(0, result);
        dialog->Release();
        object->Release();
    }
}

TEST(TellerObjects, TheLoginFormShowsNoWindow)
{
    IUnknown* object = Create(CLSID__TellerDlg);
    ASSERT_NE(nullptr, object);
    _IDialog* dialog = As<_IDialog>(object);
    _IGuestView* view = As<_IGuestView>(object);
    // The zero client size after a successful Show is the evidence that no window was made; the
    // sevens prove that all three values were written.
    long result = 7, cx = 7, cy = 7;
    EXPECT_EQ(S_OK, dialog->Show(nullptr, 0, 0, &result));
    EXPECT_EQ(0, result);
    EXPECT_EQ(S_OK, view->GetClientSize(&cx, &cy));
    EXPECT_EQ(0, cx);
    EXPECT_EQ(0, cy);
    view->Release();
    dialog->Release();
    object->Release();
}

TEST(TellerObjects, ErrorInfoAndDispatch)
{
    for (const TellerClass& c : kTellers) {
        SCOPED_TRACE(c.name);
        IUnknown* object = Create(*c.clsid);
        ASSERT_NE(nullptr, object);
        ISupportErrorInfo* support = As<ISupportErrorInfo>(object);
        // A client should fetch error information only after S_OK here, so the object's own
        // interfaces must be confirmed, while the general ones and _IViewManager below must be
        // refused.
        for (const IID* iid : {&IID__IDialog, &IID__ISDNEvents, &IID__IGuestView, &GUID_NULL})
            EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(*iid));
        for (const IID* iid : {&IID_IDispatch, &IID_IUnknown, &IID__IViewManager})
            EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(*iid));
        // The identity is the first part.
        IUnknown* identity = As<IUnknown>(support);
        // Compared as plain addresses: COM demands the same IUnknown pointer whichever interface
        // is asked, and here it must coincide with the ISupportErrorInfo part.
        EXPECT_EQ(static_cast<void*>(support), static_cast<void*>(identity));
        identity->Release();

        IDispatch* dispatch = As<IDispatch>(object);
        _IGuestView* view = As<_IGuestView>(object);
        // The IDispatch handed out must be the _IGuestView part, which is also why an untagged id
        // is resolved there.
        EXPECT_EQ(static_cast<void*>(view), static_cast<void*>(dispatch));
        DISPID id = 0;
        EXPECT_EQ(E_INVALIDARG, dispatch->GetIDsOfNames(IID_NULL, nullptr, 0, LOCALE_USER_DEFAULT, &id));

        // Names of every interface through the one IDispatch, each with its interface's tag.
        struct Name {
            const wchar_t* name;
            // The tag sits above the low 20 bits and the member's own id below: 0x300003 is tag 3,
            // member 3. For the tellers 1 is _IDialog, 2 _ISDNEvents and 3 _IGuestView.
            DISPID expected;
        } names[] = {{L"SetTag", 0x100004}, {L"OnIncomingCall", 0x200002}, {L"GetGuestFlag", 0x300003}};
        for (const Name& n : names) {
            // GetIDsOfNames is declared with non-const strings, hence the cast.
            LPOLESTR name = const_cast<LPOLESTR>(n.name);
            EXPECT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)) << n.name;
            EXPECT_EQ(n.expected, id) << n.name;
        }
        // SetTag then GetTag late-bound.
        VARIANT arg;
        arg.vt = VT_BSTR;
        // The variant owns this string; VariantClear after the call frees it, as Invoke leaves its
        // arguments to the caller.
        arg.bstrVal = SysAllocString(L"A1");
        // One positional argument and no named ones.
        DISPPARAMS params = {&arg, nullptr, 1, 0};
        EXPECT_EQ(S_OK, dispatch->Invoke(0x100004, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                         nullptr, nullptr, nullptr));
        VariantClear(&arg);
        VARIANT result;
        VariantInit(&result);
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        // 0x100003 is tag 1, member 3, GetTag: its out-parameter comes back as the call's result.
        EXPECT_EQ(S_OK, dispatch->Invoke(0x100003, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none,
                                         &result, nullptr, nullptr));
        ASSERT_EQ(VT_BSTR, result.vt);
        EXPECT_STREQ(L"A1", result.bstrVal);
        // Frees the returned string before the variant is used for the next call.
        VariantClear(&result);
        // An untagged id goes to _IGuestView (3: GetGuestFlag).
        EXPECT_EQ(S_OK, dispatch->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                                         nullptr, nullptr));
        EXPECT_EQ(VT_I4, result.vt);
        EXPECT_EQ(0, result.lVal);

        view->Release();
        dispatch->Release();
        support->Release();
        object->Release();
    }
}

// The receipt screen's object: registered like the tellers, its own interface as IDispatch, the
// barcode client before the view in the merged dispatch, its empty interface last.
TEST(ReceiptObject, RegisteredCreatedAndDispatchedInTagOrder)
{
    wchar_t modulePath[MAX_PATH];
    GetModuleFileNameW(Module(), modulePath, MAX_PATH);
    CLSID byProgId = GUID_NULL;
    EXPECT_EQ(S_OK, CLSIDFromProgID(L"Tillora.RetailReceiptDlg", &byProgId));
    EXPECT_TRUE(IsEqualCLSID(CLSID__RetailReceiptDlg, byProgId));
    EXPECT_EQ(L"Tillora.RetailReceiptDlg.1", Value(L"Tillora.RetailReceiptDlg\\CurVer"));
    const std::wstring key = L"CLSID\\" + Braced(CLSID__RetailReceiptDlg);
    EXPECT_EQ(0, _wcsicmp(modulePath, Value(key + L"\\InprocServer32").c_str()));
    EXPECT_EQ(L"Apartment", Value(key + L"\\InprocServer32", L"ThreadingModel"));
    EXPECT_EQ(L"{25EF7B4F-B10A-4708-AD69-504F3FFCCC1C}", Value(key + L"\\TypeLib"));

    ASSERT_EQ(S_OK, CanUnloadNow());
    IUnknown* object = Create(CLSID__RetailReceiptDlg);
    ASSERT_NE(nullptr, object);
    // Only this object can hold the module, as the check before its creation required S_OK.
    EXPECT_EQ(S_FALSE, CanUnloadNow());

    ISupportErrorInfo* support = As<ISupportErrorInfo>(object);
    // Two more than for the tellers: the barcode client and the receipt's own interface.
    for (const IID* iid : {&IID__IDialog, &IID__ISDNEvents, &IID__IGuestView, &IID__IBarcodeClient,
                           &IID_IRetailReceiptDlg, &GUID_NULL})
        EXPECT_EQ(S_OK, support->InterfaceSupportsErrorInfo(*iid));
    EXPECT_EQ(S_FALSE, support->InterfaceSupportsErrorInfo(IID_IDispatch));

    IDispatch* dispatch = As<IDispatch>(object);
    IRetailReceiptDlg* own = As<IRetailReceiptDlg>(object);
    // Unlike the tellers, whose IDispatch is the view, this object hands out its own interface.
    EXPECT_EQ(static_cast<void*>(own), static_cast<void*>(dispatch));
    _IBarcodeClient* barcode = As<_IBarcodeClient>(object);
    ASSERT_NE(nullptr, barcode);

    struct Name {
        const wchar_t* name;
        // The barcode client takes tag 3 and moves the view to 4, so GetGuestFlag is 0x400003 here
        // but 0x300003 on a teller. Ids looked up on one class must not be used on the other.
        DISPID expected;
    } names[] = {{L"SetTag", 0x100004}, {L"OnIncomingCall", 0x200002}, {L"OnBarcodeScanned", 0x300001},
                 {L"GetGuestFlag", 0x400003}};
    DISPID id = 0;
    for (const Name& n : names) {
        LPOLESTR name = const_cast<LPOLESTR>(n.name);
        EXPECT_EQ(S_OK, dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id)) << n.name;
        EXPECT_EQ(n.expected, id) << n.name;
    }
    // A tagged id reaches its own part: the view's flag (0 before Show), the dialog's tag.
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(S_OK, dispatch->Invoke(0x400003, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result,
                                     nullptr, nullptr));
    EXPECT_EQ(VT_I4, result.vt);
    EXPECT_EQ(0, result.lVal);
    VARIANT arg;
    arg.vt = VT_BSTR;
    arg.bstrVal = SysAllocString(L"R7");
    DISPPARAMS params = {&arg, nullptr, 1, 0};
    EXPECT_EQ(S_OK, dispatch->Invoke(0x100004, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                                     nullptr, nullptr));
    VariantClear(&arg);
    // The tag was set late-bound and is read through the _IDialog pointer, which shows that both
    // ways reach the same stored value.
    _IDialog* dialog = As<_IDialog>(object);
    BSTR tag = nullptr;
    EXPECT_EQ(S_OK, dialog->GetTag(&tag));
    EXPECT_STREQ(L"R7", tag);
    SysFreeString(tag);
    // An untagged id goes to the receipt's own interface, which has no members.
    EXPECT_NE(S_OK, dispatch->Invoke(3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, &result, nullptr,
                                     nullptr));
    // A blank scan before Show is ignored.
    BSTR blank = SysAllocString(L"   ");
    // Spaces only and a null code must both be accepted with S_OK while no window exists.
    EXPECT_EQ(S_OK, barcode->OnBarcodeScanned(blank, nullptr));
    EXPECT_EQ(S_OK, barcode->OnBarcodeScanned(nullptr, nullptr));
    SysFreeString(blank);

    dialog->Release();
    barcode->Release();
    own->Release();
    dispatch->Release();
    support->Release();
    object->Release();
    // Holds only if all six references above were released.
    EXPECT_EQ(S_OK, CanUnloadNow());
}

} // namespace
