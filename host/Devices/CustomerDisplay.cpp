// The pole display's methods: text fitted to two 20-character lines, kept in the counter
// state and noted in the journal.
#include "CustomerDisplay.h"
#include "ComOut.h"
#include "CounterState.h"
#include "ShopSwitches.h"

using namespace host;
using shop::ShopCall;

namespace {

std::wstring Fitted(std::wstring text)
{
    text.resize(2 * CustomerDisplay::kWidth, L' ');
    for (wchar_t& c : text)
        if (c < L' ')
            c = L' ';
    return text;
}

} // namespace

STDMETHODIMP CustomerDisplay::ShowText(BSTR text, BSTR* shown)
{
    return ShopCall(L"CustomerDisplay::ShowText", IID__ICustomerDisplay, [&] {
        std::wstring pole = Fitted(FromBstr(text));
        devices::SetPoleText(pole);
        Journal::Note(L"pole [" + pole + L"]");
        PutBstr(shown, pole.substr(0, kWidth) + L"\n" + pole.substr(kWidth));
    });
}

STDMETHODIMP CustomerDisplay::GetText(BSTR* text)
{
    return ShopCall(L"CustomerDisplay::GetText", IID__ICustomerDisplay, [&] { PutBstr(text, devices::PoleText()); });
}

STDMETHODIMP CustomerDisplay::Clear()
{
    return ShopCall(L"CustomerDisplay::Clear", IID__ICustomerDisplay, [&] { devices::SetPoleText(Fitted(L"")); });
}
