#pragma once
// One player action that writes several rows of the save database (a taken meat, a filled
// grill) is saved as a whole or not at all, so that a crash or a failed write never leaves a
// part of it.
//
// While a SaveDataTransaction lives on a thread, every save-database DAO made on that thread
// borrows its one read-write connection, inside one IMMEDIATE transaction, instead of opening
// its own. The outermost scope commits when it ends; when an operation inside failed (it
// logged "exception: %s") or an exception passes through a scope, everything is rolled back
// and one line says so. After a failure the later operations of the scope are refused, so
// that none can land on its own. A scope made inside another joins the outer one. A scope
// whose transaction cannot begin for another reason than a lock writes nothing.
//
// Another program holding the file (a backup reading it, sqlite3 writing to it) must neither
// stop the frames nor lose a save. Nothing waits for its lock longer than
// SAVE_DATA_BUSY_TIMEOUT_MS. A save that meets the lock (the scope's begin or commit, or a
// write outside a scope) writes nothing to the file and saving is deferred: a copy of the file
// is taken in memory, that save and every later one (reads too) run on the copy, and each
// save, as a whole (a scope, or one DAO operation outside a scope), is kept in a backlog. A
// retry on the engine's scheduler writes the whole backlog in one transaction as soon as the
// lock is free, and the DAOs use the file again. So the file holds the last whole state
// meanwhile, and what the game showed once the lock is gone. When not even the copy can be
// taken (the file locked against readers too) that save is lost, whole, and logged.
//
// DAOs made inside a scope must end before it does (they live on the stack for one
// operation). The save data is used on the main thread only; the content database is not
// concerned.
#include <memory>

#include "DaoBase.h"

namespace Qel {

class SaveDataTransaction {
public:
    SaveDataTransaction();
    ~SaveDataTransaction();
    SaveDataTransaction(const SaveDataTransaction&) = delete;
    SaveDataTransaction& operator=(const SaveDataTransaction&) = delete;

    // What a save-database DAO made now on this thread borrows.
    static BorrowedConnection lend();
    // Whether a scope is alive on this thread.
    static bool inScope();

    // Whether saves are kept back from the file because another program held its lock.
    static bool isDeferred();
    // Tries, without waiting, to write the deferred saves to the file; true when nothing is
    // left deferred. The scheduled retry calls it.
    static bool writeDeferred();

    // How often the scheduled retry tries the file while saves are deferred (seconds of game
    // time).
    static constexpr float RETRY_INTERVAL_SEC = 0.1f;

private:
    int _uncaught;             // exceptions in flight when this scope began
    bool _outermost = false;   // this scope owns the connection and ends the transaction
};

}  // namespace Qel
