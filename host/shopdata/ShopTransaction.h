// One business operation's writes on the shop's main database as one transaction. While a
// scope lives, every shop object of this thread reaches the database through one connection
// (OpenShop hands it out), so writes that span several objects (a document, its lines, the
// series that numbers it, the device that prints it) commit or roll back together, and an id
// or number taken inside is kept only with them. The outermost scope starts a writing
// transaction at once, so another till waits for it instead of interleaving; an inner scope is
// a savepoint of the outer one. A scope that is not committed rolls back when it ends.
//
// Every host DLL links this code; the thread's connection is shared by all of them (a writer
// on a connection of its own would wait for this transaction), through one thread-local slot
// per process whose index the first DLL publishes in the process's environment.
#pragma once
#include "HostDatabase.h"

namespace shop {

class ShopTransaction {
public:
    ShopTransaction();
    ~ShopTransaction();
    ShopTransaction(const ShopTransaction&) = delete;
    ShopTransaction& operator=(const ShopTransaction&) = delete;

    void Commit();
    // Ends the scope without its writes; errors of the database are swallowed (a connection
    // that cannot roll back drops the transaction when it is closed).
    void Rollback() noexcept;

    // Whether a scope is open on this thread, and the connection it pins.
    static bool Active();
    static host::HostDatabase Pinned();
    // A table made inside the open transaction exists only once it committed: until then
    // nobody may take its existence for granted.
    static void NoteTableMade();
    static bool TablesMade();

    // Work that waits for the innermost open level's outcome: `end` runs once, with true when
    // that level (or one outside it) rolls back, with false once the outermost level committed.
    // It must let nothing out. Without an open scope it runs at once, as committed.
    typedef void (*EndCall)(void* context, bool rolledBack);
    static void AtEnd(EndCall end, void* context) noexcept;

private:
    long m_level = 0;   // the transaction's nesting level; 0 once it ended
};

} // namespace shop
