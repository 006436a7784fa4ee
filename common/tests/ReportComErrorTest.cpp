// ReportComError: the error object a COM method leaves for its caller, and the result it returns;
// HandledObject's link to its owner.
#include <gtest/gtest.h>

#include <comdef.h>

#include "ComDouble.h"
#include "Handler.h"
#include "ReportComError.h"

namespace {

// Drives ReportComError with COM errors and with a null error pointer, then checks both the
// returned HRESULT and the error object left on the thread. MakeErrorObject builds the objects a
// table row asks for, and GuidOf reads back the GUID of the one that ended up installed. ComMethod
// exercises the same reporting through REPORT_COM_ERRORS behind a real try block. The thread's
// error info and last Win32 error are shared state, so the table tests set what they need just
// before the call under test. The last test covers HandledObject's uncounted link to its owner.
const IID IID_Method = {0x0b5aec62, 0xc1d5, 0x11d3, {0x97, 0xd5, 0x00, 0x00, 0xe8, 0x47, 0xa9, 0x2c}};
const GUID GUID_Own = {0x6b27f389, 0xc797, 0x4707, {0xa0, 0x73, 0x37, 0x5c, 0xd8, 0xca, 0x6e, 0x87}};

// An error object that offers no ICreateErrorInfo, so its GUID cannot be set.
class FixedErrorInfo final : public testsupport::CountedDouble<IErrorInfo> {
public:
    STDMETHODIMP GetGUID(GUID* guid) override
    {
        *guid = GUID_NULL;
        return S_OK;
    }
    STDMETHODIMP GetSource(BSTR* s) override { return (*s = SysAllocString(L"fixed")) ? S_OK : E_OUTOFMEMORY; }
    STDMETHODIMP GetDescription(BSTR* s) override { return GetSource(s); }
    STDMETHODIMP GetHelpFile(BSTR* s) override { return (*s = nullptr), S_OK; }
    STDMETHODIMP GetHelpContext(DWORD* c) override { return (*c = 0), S_OK; }
};

enum Kind { None, NullGuid, OwnGuid, Fixed };

// The caller owns one reference to the result and must release it. Null means that no object was
// asked for, or that the system could not create one.
IErrorInfo* MakeErrorObject(Kind kind)
{
    if (kind == None)
        return nullptr;
    if (kind == Fixed)
        return new FixedErrorInfo;
    ICreateErrorInfo* create = nullptr;
    if (FAILED(CreateErrorInfo(&create)))
        return nullptr;
    // Wine leaves a new error object's GUID uninitialised: set it either way.
    create->SetGUID(kind == OwnGuid ? GUID_Own : GUID_NULL);
    IErrorInfo* info = nullptr;
    // QueryInterface adds a reference of its own, so the object survives the release of the
    // creating interface.
    create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
    create->Release();
    return info;
}

GUID GuidOf(IErrorInfo* info)
{
    GUID guid = GUID_NULL;
    info->GetGUID(&guid);
    return guid;
}

TEST(ReportComError, InstallsTheErrorObjectWithTheInterfaceGuid)
{
    struct Case {
        const char* what;
        Kind carried, onThread;
        bool installsCarried; // else the thread's object, when there is one
        // The GUID the installed object must show. In the last row nothing is installed, so its
        // value is not compared.
        GUID guid;
    } cases[] = {
        {"own object, null GUID", NullGuid, None, true, IID_Method},
        {"own object, GUID set", OwnGuid, None, true, GUID_Own},
        {"own object without ICreateErrorInfo", Fixed, None, true, GUID_NULL},
        {"own object replaces the thread's", NullGuid, OwnGuid, true, IID_Method},
        {"none: the thread's object", None, NullGuid, false, IID_Method},
        {"none: the thread's object keeps its GUID", None, OwnGuid, false, GUID_Own},
        {"none anywhere: cleared", None, None, false, GUID_NULL},
    };
    for (const Case& c : cases) {
        IErrorInfo* carried = MakeErrorObject(c.carried);
        IErrorInfo* onThread = MakeErrorObject(c.onThread);
        // A null onThread clears the slot, so an object from an earlier row cannot pass for this
        // row's result.
        SetErrorInfo(0, onThread);
        HRESULT hr;
        {
            // The true makes _com_error take its own reference. Its destructor gives that one back
            // at the end of the block, and the test's reference keeps the pointer valid for the
            // comparisons below.
            _com_error error(DISP_E_TYPEMISMATCH, carried, true);
            hr = ReportComError(&error, IID_Method);
        }
        EXPECT_EQ(DISP_E_TYPEMISMATCH, hr) << c.what;

        IErrorInfo* expected = c.installsCarried ? carried : onThread;
        IErrorInfo* installed = nullptr;
        // GetErrorInfo empties the thread's slot and passes its reference to the caller, hence the
        // Release below. S_FALSE means that the slot was empty.
        EXPECT_EQ(expected ? S_OK : S_FALSE, GetErrorInfo(0, &installed)) << c.what;
        EXPECT_EQ(expected, installed) << c.what;
        if (installed) {
            EXPECT_TRUE(IsEqualGUID(c.guid, GuidOf(installed))) << c.what;
            installed->Release();
        }
        if (carried)
            carried->Release();
        if (onThread)
            onThread->Release();
    }
}

TEST(ReportComError, OtherExceptionsGiveTheLastWin32Error)
{
    struct Case {
        DWORD lastError;
        HRESULT expected;
    } cases[] = {
        {ERROR_ACCESS_DENIED, static_cast<HRESULT>(0x80070005)},
        {0x12345, static_cast<HRESULT>(0x80072345)}, // only the low 16 bits
        {0, E_FAIL},                                 // never success for a failure
    };
    for (const Case& c : cases) {
        // The null GUID makes any change visible: if this path treated the object as the COM error
        // path does, it would come back with IID_Method.
        IErrorInfo* onThread = MakeErrorObject(NullGuid);
        SetErrorInfo(0, onThread);
        // Set last, because the calls that build and install the error object could overwrite the
        // thread's last error.
        SetLastError(c.lastError);
        EXPECT_EQ(c.expected, ReportComError(nullptr, IID_Method)) << c.lastError;
        IErrorInfo* left = nullptr;
        EXPECT_EQ(S_OK, GetErrorInfo(0, &left)) << "the thread's error info is left alone";
        EXPECT_EQ(onThread, left);
        EXPECT_TRUE(IsEqualGUID(GUID_NULL, GuidOf(left)));
        if (left)
            left->Release();
        onThread->Release();
    }
}

// Has the shape of a real COM method. With 1 a _com_error carries E_INVALIDARG out of the try
// block; with 2 an int is thrown, so the result has to come from the last error, 2, which gives
// 0x80070002.
HRESULT ComMethod(int failure)
{
    try {
        if (failure == 1)
            _com_issue_error(E_INVALIDARG);
        if (failure == 2) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            throw 42;
        }
        return S_OK;
    }
    REPORT_COM_ERRORS(IID_Method)
}

TEST(ReportComError, MethodShell)
{
    EXPECT_EQ(S_OK, ComMethod(0));
    EXPECT_EQ(E_INVALIDARG, ComMethod(1));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), ComMethod(2));
}

// A COM error raised with a success code (HRESULT_FROM_WIN32 of a last error of 0) must not
// turn the failed method into a successful one.
TEST(ReportComError, ComErrorWithASuccessCodeIsAFailure)
{
    // S_FALSE is 1 and still a success code, so a check against zero alone would let it through.
    for (HRESULT raised : {S_OK, S_FALSE}) {
        _com_error error(raised);
        EXPECT_EQ(E_FAIL, ReportComError(&error, IID_Method)) << raised;
    }
}

class Owner : public testsupport::WatchedDouble<IUnknown>, public Handler {
public:
    IUnknown* GetUnknown() override { return this; }
    CLSID GetObjectCLSID() override { return GUID_Own; }
};

TEST(HandledObject, ReachesItsOwnerWithoutCountingIt)
{
    // Declared before the part, so it is destroyed after it and m_handler never dangles.
    Owner owner;
    HandledObject part;
    part.m_handler = &owner;
    EXPECT_EQ(static_cast<IUnknown*>(&owner), part.GetOwnerUnknown());
    EXPECT_EQ(part.GetOwnerUnknown(), part.GetOwnerUnknown());
    // Three calls to GetOwnerUnknown have left the count at 1: the pointer is borrowed, and a
    // caller that keeps it must add its own reference.
    EXPECT_EQ(1u, owner.RefCount());
    EXPECT_TRUE(IsEqualGUID(GUID_Own, part.m_handler->GetObjectCLSID()));
    // Owner does not override Handle, so the 0 is the inherited answer.
    EXPECT_EQ(0, part.m_handler->Handle(1, 2, 3, 4));
}

} // namespace
