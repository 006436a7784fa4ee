// The test DLL loaded into the test program, with its exports.
#pragma once

#include <afxwin.h>
#include <string>

// Holds one reference to the test DLL for as long as the object lives and offers its exports as
// typed function pointers. If the load fails, module and all the pointers stay null, so callers
// check module before calling anything. Copying is deleted because each copy would free the same
// reference.
struct TestDll {
    typedef AFX_MODULE_STATE* (*ModuleStateFn)();
    typedef BOOL (*LoadTextFn)(UINT, char*, int);
    typedef int (*BoxFn)(LPCSTR, UINT);
    typedef int (*BoxIdFn)(UINT, UINT);
    typedef void (*LockFn)(BOOL);
    typedef HRESULT (*CanUnloadNowFn)();

    TestDll() : module(LoadLibraryA("afx_testdll.dll"))
    {
        if (!module)
            return;
        Resolve(ModuleState, "TestDllModuleState");
        Resolve(LoadText, "TestDllLoadString");
        Resolve(Box, "TestDllMessageBox");
        Resolve(BoxId, "TestDllMessageBoxId");
        Resolve(Lock, "TestDllLock");
        Resolve(CanUnloadNow, "TestDllCanUnloadNow");
    }
    ~TestDll()
    {
        if (module)
            FreeLibrary(module);
    }
    TestDll(const TestDll&) = delete;
    TestDll& operator=(const TestDll&) = delete;

    template <typename Fn>
    void Resolve(Fn& fn, const char* name)
    {
        // The step through void (*)() avoids compiler warnings about casting between unlike
        // function types. A missing export leaves a null pointer.
        fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
    }

    std::string String(UINT id)
    {
        char buffer[256] = "";
        // The same marker as Loaded in ModuleStateTest.cpp returns, so both sides compare alike.
        return LoadText(id, buffer, sizeof buffer) ? buffer : "<missing>";
    }

    HMODULE module;
    ModuleStateFn ModuleState = nullptr;
    LoadTextFn LoadText = nullptr;
    BoxFn Box = nullptr;
    BoxIdFn BoxId = nullptr;
    LockFn Lock = nullptr;
    CanUnloadNowFn CanUnloadNow = nullptr;
};
