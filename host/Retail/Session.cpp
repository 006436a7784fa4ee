// The session's methods: the current user read from and written to the user's registry key,
// and made a stored user the first time it is asked for.
#include "Session.h"
#include "HostSettings.h"
#include "ShopStore.h"
#include "SqlText.h"

using namespace host;
using namespace shop;

namespace {

// The value read by CurrentUserName and written by SetCurrentUser; both must use the same name
// under kHostKey.
const wchar_t kCurrentUser[] = L"CurrentUser";
const wchar_t kAdministrator[] = L"Administrator";

// A key that does not open, a missing value and an empty one all end in kAdministrator, so the
// name returned is not empty.
std::wstring CurrentUserName()
{
    RegKey key;
    std::wstring name;
    if (!key.Open(HKEY_CURRENT_USER, kHostKey) || !key.ReadString(kCurrentUser, name) || name.empty())
        name = kAdministrator;
    return name;
}

} // namespace

const ShopTable& UserTable()
{
    // Built on the first call and kept until the process ends, so the reference handed out stays
    // valid.
    static const ShopTable t = {L"ShopUser", &CLSID_Session, {}};
    return t;
}

STDMETHODIMP User::IsAdministrator(long* administrator)
{
    // The right rests on the name alone, compared without case: "administrator" gives 1, "Μαρία"
    // gives 0.
    return ShopCall(Where(L"IsAdministrator").c_str(), IID__IUser, [&] {
        CheckOut(administrator);
        *administrator = EqualsNoCase(Name(), kAdministrator) ? 1 : 0;
    });
}

STDMETHODIMP Session::GetCurrentUser(_IUser** user)
{
    return ShopCall(L"Session::GetCurrentUser", IID__ISession, [&] {
        CheckOut(user);
        *user = nullptr;
        std::wstring name = CurrentUserName();
        auto found = SelectObjects<User>(L"Name = " + QuoteText(name));
        if (!found.empty()) {
            // Should several users share the name, the first one found is answered and nothing is
            // stored.
            PutInterface(user, found.front());
            return;
        }
        CComPtr<User> made = User::Create();
        // The name goes in before the save, since the next call finds this user by it. The
        // qualified calls reach ShopRecord's own methods without virtual dispatch.
        made->ShopRecord::SetName(name);
        made->ShopRecord::Save();
        PutInterface(user, made->GetUnknown());
    });
}

STDMETHODIMP Session::SetCurrentUser(BSTR name)
{
    return ShopCall(L"Session::SetCurrentUser", IID__ISession, [&] {
        std::wstring text = FromBstr(name);
        // CurrentUserName would read a stored empty name as the administrator, so it is refused
        // before the key is touched.
        if (text.empty())
            Fail(E_INVALIDARG, L"A user has a name");
        RegKey key;
        if (!key.Create(HKEY_CURRENT_USER, kHostKey))
            Fail(E_ACCESSDENIED, L"The host's settings cannot be written");
        key.WriteString(kCurrentUser, text);
    });
}
