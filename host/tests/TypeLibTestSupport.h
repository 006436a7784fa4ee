// Helpers of the type-library tests: the host libraries' LIBIDs, an owning interface pointer,
// GUIDs from their text, registry reads, a private stand-in for HKEY_CLASSES_ROOT, and member
// lookup in type info.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <string>
#include <vector>

// The LIBIDs of the host's type libraries.
const wchar_t kDurvance[] = L"{36EB57D7-C994-11D3-97D9-0000E847A92C}";
const wchar_t kTessery[] = L"{5D7F9F22-D674-11D3-A3A4-0080AD0A42EA}";
const wchar_t kVistrel[] = L"{B54FA4E0-097A-11D4-A481-0000E847A92C}";
const wchar_t kGravimo[] = L"{BA463AEC-891D-4F2D-9A08-26B2B83EEA55}";
const wchar_t kDbRegistry[] = L"{36B14436-284B-4F7A-8F02-98760BC65BC5}";

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    ~Ref() { Reset(); }
    T** Put() { Reset(); return &p_; }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void Reset() { if (p_) { p_->Release(); p_ = nullptr; } }
private:
    T* p_ = nullptr;
};

GUID GuidOf(const wchar_t* text);
std::wstring TextOf(const GUID& guid);

// The default value of HKCR\key, empty when the key or the value is missing.
std::wstring ClassesDefault(const std::wstring& key);
bool ClassesKeyExists(const std::wstring& key);

// The full path of a DLL of the build, loaded from the test's folder.
std::wstring DllPath(const wchar_t* name);

// While alive, HKEY_CLASSES_ROOT of this process is an empty private key, so that
// registrations can be made and inspected without touching the prefix's registry.
class ClassesSandbox {
public:
    ClassesSandbox();
    ~ClassesSandbox();
    bool Ok() const { return ok_; }
private:
    HKEY key_ = nullptr;
    bool ok_ = false;
};

// The vtable description of an interface: the interface half of a dual one.
HRESULT VtableInfo(ITypeInfo* info, ITypeInfo** vtable);

// What the tests read of a function's description.
struct FuncInfo {
    MEMBERID memid;
    SHORT oVft;
    WORD flags;
    SHORT params;
};

// Finds the function called name with the given kind in info or in the interfaces it derives
// from (IDispatch's own members excluded).
bool FindFunc(ITypeInfo* info, const wchar_t* name, INVOKEKIND kind, FuncInfo* found);

// The LIBID of the library that holds info.
GUID ContainingLibrary(ITypeInfo* info);

// A coclass and the interfaces it lists, in order, with the library that defines each.
struct ImplementedInterface {
    const wchar_t* iid;
    const wchar_t* libid;
    bool isDefault;
};
struct ClassInterfaces {
    const wchar_t* clsid;
    std::vector<ImplementedInterface> interfaces;
};

// Expects the coclass in lib to list exactly these interfaces, each resolving to the type
// information of its defining library.
void ExpectClassInterfaces(ITypeLib* lib, const ClassInterfaces& cls);
