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

// Work waiting for a level's outcome (ShopTransaction::AtEnd), newest first, in COM's task
// memory like the pin: the call and its context belong to the DLL that added it.
struct Ending {
    ShopTransaction::EndCall end;
    void* context;
    long level;
    Ending* next;
};

// The thread's pinned connection, the same for every host DLL of the process: plain data and
// a COM reference, in COM's task memory.
struct Pin {
    _Connection* connection;
    long dialect;
    long scopes;
    long level;        // the innermost open level
    long tablesMade;   // a table was made inside: gone again if the transaction rolls back
    long broken;       // a level could not be rolled back: nothing of it may be committed
    Ending* endings;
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

// Takes the waiting work of `level` and the levels inside it out of the pin, newest first.
Ending* TakeEndings(Pin& pin, long level)
{
    Ending* taken = nullptr;
    Ending** last = &taken;
    for (Ending** e = &pin.endings; *e;) {
        if ((*e)->level >= level) {
            *last = *e;
            *e = (*e)->next;
            last = &(*last)->next;
            *last = nullptr;
        } else {
            e = &(*e)->next;
        }
    }
    return taken;
}

// Runs once the pin no longer lists them: an ending may release an object whose release
// begins or ends a transaction of its own.
void RunEndings(Ending* endings, bool rolledBack)
{
    while (endings) {
        Ending* next = endings->next;
        endings->end(endings->context, rolledBack);
        CoTaskMemFree(endings);
        endings = next;
    }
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

void ShopTransaction::AtEnd(EndCall end, void* context) noexcept
{
    Pin* pin = ThePin();
    Ending* e = pin ? static_cast<Ending*>(CoTaskMemAlloc(sizeof(Ending))) : nullptr;
    if (!e) {
        // Nothing open (or no memory to wait with): what was done stands.
        end(context, false);
        return;
    }
    e->end = end;
    e->context = context;
    e->level = pin->level;
    e->next = pin->endings;
    pin->endings = e;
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
        pin->endings = nullptr;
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
    Pin* pin = ThePin();
    ConnectionOf(*pin)->CommitTrans();
    // An inner level's work now waits for the level outside it; the outermost's is done.
    Ending* done = nullptr;
    if (pin->scopes == 1)
        done = TakeEndings(*pin, m_level);
    else
        for (Ending* e = pin->endings; e; e = e->next)
            if (e->level >= m_level)
                e->level = m_level - 1;
    m_level = 0;
    Unpin();
    RunEndings(done, false);
}

void ShopTransaction::Rollback() noexcept
{
    BestEffort(Dropped::InTeardown, [&] {
        Pin* pin = ThePin();
        if (m_level == 0 || !pin)
            return;
        // Undone whether or not the database could roll back: a level that could not is given
        // up with the whole transaction.
        Ending* undone = TakeEndings(*pin, m_level);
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
        RunEndings(undone, true);
    });
}

} // namespace shop
