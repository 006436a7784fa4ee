// shopseed: the host's set-up of the demo shop's retail data (DemoShop.h) in the shop's main
// database, which the modules' set-up registered; then lists the demo's scale labels.
// Prints UTF-8; exit code 0 when the shop is seeded (now or before), 1 on failure.
//
//   shopseed
#include "DemoShop.h"
#include "ToolOutput.h"
#include <comdef.h>
#include <cstdio>
#include <string>

using tooloutput::Out;

int wmain()
{
    if (FAILED(CoInitialize(nullptr)))
        return 1;
    int code = 0;
    try {
        Out(demoshop::Seed() ? L"The demo shop's catalogue, settings and documents are set up."
                             : L"The shop has a catalogue already; nothing was changed.");
        Out(L"Scale labels of the demo:");
        for (const auto& label : demoshop::Labels())
            Out(L"  " + label.code + L"  " + label.description);
    } catch (const _com_error& e) {
        _bstr_t d = e.Description();
        wchar_t hr[16];
        swprintf(hr, 16, L"%08lX", static_cast<unsigned long>(e.Error()));
        Out(std::wstring(L"shopseed failed (") + hr + L"): " + (d.length() ? static_cast<const wchar_t*>(d) : L""));
        code = 1;
    }
    CoUninitialize();
    return code;
}
