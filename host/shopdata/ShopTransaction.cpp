// The thread's pinned connection in a slot shared by every host DLL of the process, and the
// scopes that begin, commit and roll back its transaction levels.
#include "ShopTransaction.h"
#include "HostError.h"
#include "ShopTable.h"
#include <BestEffort.h>
#include <objbase.h>
#include <string>

using namespace host;

namespace shop {

namespace {

// The thread's pinned connection, the same for every host DLL of the process: plain data and
// a COM reference, in COM's task memory.
struct Pin {
    _Connection* connection;
    long dialect;
    long scopes;
    long level;        // the innermost open level
    long tablesMade;   // a table was made inside: gone again if the transaction rolls back
    long broken;       // a level could not be rolled back: nothing of it may be committed
};

// The process's slot: the first DLL to ask allocates it and publishes its index under a name
// that holds the process id (a child process inherits the environment, not the slot).
DWORD Slot()
{
    static DWORD slot = TLS_OUT_OF_INDEXES;
    if (slot != TLS_OUT_OF_INDEXES)
        return slot;
    const std::wstring id = std::to_wstring(GetCurrentProcessId());
    HANDLE lock = CreateMutexW(nullptr, FALSE, (L"Local\\ParvanelShopPin" + id).c_str());
    if (!lock)
        Fail(HRESULT_FROM_WIN32(GetLastError()), L"The shop's transactions cannot be set up");
    WaitForSingleObject(lock, INFINITE);
    const std::wstring name = L"PARVANEL_SHOP_PIN_" + id;
    wchar_t text[16] = {};
    if (GetEnvironmentVariableW(name.c_str(), text, 16) > 0) {
        slot = wcstoul(text, nullptr, 10);
    } else {
        slot = TlsAlloc();
        if (slot != TLS_OUT_OF_INDEXES)
            SetEnvironmentVariableW(name.c_str(), std::to_wstring(slot).c_str());
    }
    ReleaseMutex(lock);
    CloseHandle(lock);
    if (slot == TLS_OUT_OF_INDEXES)
        Fail(E_OUTOFMEMORY, L"The shop's transactions cannot be set up");
    return slot;
}

Pin* ThePin()
{
    return static_cast<Pin*>(TlsGetValue(Slot()));
}

_ConnectionPtr ConnectionOf(Pin& pin)
{
    return _ConnectionPtr(pin.connection, true);
}

// Levels end innermost first: a scope that outlived an inner one would end that one instead.
void RequireInnermost(long level)
{
    Pin* pin = ThePin();
    if (!pin || pin->level != level)
        Fail(E_UNEXPECTED, L"A transaction of the shop ended out of order");
}

void Unpin()
{
    Pin* pin = ThePin();
    --pin->level;
    if (--pin->scopes == 0) {
        TlsSetValue(Slot(), nullptr);
        pin->connection->Release();
        CoTaskMemFree(pin);
    }
}

} // namespace

bool ShopTransaction::Active()
{
    return ThePin() != nullptr;
}

void ShopTransaction::NoteTableMade()
{
    if (Pin* pin = ThePin())
        pin->tablesMade = 1;
}

bool ShopTransaction::TablesMade()
{
    Pin* pin = ThePin();
    return pin && pin->tablesMade != 0;
}

HostDatabase ShopTransaction::Pinned()
{
    Pin* pin = ThePin();
    if (!pin)
        Fail(E_UNEXPECTED, L"No transaction of the shop is open");
    return HostDatabase(ConnectionOf(*pin), static_cast<Dialect>(pin->dialect));
}

ShopTransaction::ShopTransaction()
{
    Pin* pin = ThePin();
    if (!pin) {
        HostDatabase db(kShopDataSource);
        const long level = db.Connection()->BeginTrans();
        pin = static_cast<Pin*>(CoTaskMemAlloc(sizeof(Pin)));
        if (!pin) {
            BestEffort(Dropped::AfterFailure, [&] { db.Connection()->RollbackTrans(); });
            Fail(E_OUTOFMEMORY, L"Out of memory");
        }
        pin->connection = db.Connection().GetInterfacePtr();
        pin->connection->AddRef();
        pin->dialect = static_cast<long>(db.GetDialect());
        pin->scopes = 0;
        pin->level = 0;
        pin->tablesMade = 0;
        pin->broken = 0;
        TlsSetValue(Slot(), pin);
        m_level = level;
    } else {
        m_level = ConnectionOf(*pin)->BeginTrans();
    }
    ++pin->scopes;
    pin->level = m_level;
}

ShopTransaction::~ShopTransaction()
{
    Rollback();
}

void ShopTransaction::Commit()
{
    if (m_level == 0)
        Fail(E_UNEXPECTED, L"The transaction has ended already");
    RequireInnermost(m_level);
    if (ThePin()->broken)
        Fail(E_FAIL, L"The shop's transaction could not be rolled back in part and is given up");
    ConnectionOf(*ThePin())->CommitTrans();
    m_level = 0;
    Unpin();
}

void ShopTransaction::Rollback() noexcept
{
    BestEffort(Dropped::InTeardown, [&] {
        Pin* pin = ThePin();
        if (m_level == 0 || !pin)
            return;
        try {
            if (pin->level == m_level)
                ConnectionOf(*pin)->RollbackTrans();
        } catch (...) {
            // The level stays open in the connection: the levels outside it cannot commit,
            // and the last scope lets the connection go, which rolls everything back.
            pin->broken = 1;
        }
        m_level = 0;
        Unpin();
    });
}

} // namespace shop
