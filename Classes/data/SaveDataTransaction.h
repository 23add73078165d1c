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
// that none can land on its own. A scope made inside another joins the outer one.
//
// When the file cannot be opened or the transaction cannot begin, that is logged and the
// DAOs open their own connections as they do outside a scope.
//
// DAOs made inside a scope must end before it does (they live on the stack for one
// operation). The content database is not concerned.
#include <memory>

#include "DaoBase.h"

namespace Qel {

class SaveDataTransaction {
public:
    SaveDataTransaction();
    ~SaveDataTransaction();
    SaveDataTransaction(const SaveDataTransaction&) = delete;
    SaveDataTransaction& operator=(const SaveDataTransaction&) = delete;

    // The connection a save-database DAO made now on this thread borrows: empty outside a
    // scope (or when the scope could not begin).
    static BorrowedConnection lend();

private:
    struct Shared;
    static thread_local Shared* _current;  // the outermost scope's, on this thread

    int _uncaught;             // exceptions in flight when this scope began
    bool _outermost = false;   // this scope owns the connection and ends the transaction
};

}  // namespace Qel
