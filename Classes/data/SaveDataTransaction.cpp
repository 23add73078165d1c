#include "SaveDataTransaction.h"

#include <exception>
#include <string>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include "DatabaseUtils.h"
#include "engine/Log.h"

namespace Qel {

// What the scopes of one thread share: the connection and its transaction (none when it could
// not begin), and whether an operation or an exception has spoilt it.
struct SaveDataTransaction::Shared {
    std::unique_ptr<SQLite::Database> database;
    std::unique_ptr<SQLite::Transaction> transaction;  // rolls back when it ends uncommitted
    bool failed = false;
    bool exceptionPassed = false;
};

thread_local SaveDataTransaction::Shared* SaveDataTransaction::_current = nullptr;

SaveDataTransaction::SaveDataTransaction() : _uncaught(std::uncaught_exceptions()) {
    if (_current) return;  // joins the outer scope
    auto shared = std::make_unique<Shared>();
    try {
        // The std::string overload maps an empty VFS name to the default VFS.
        shared->database = std::make_unique<SQLite::Database>(DatabaseUtils::getMovedSaveDataPath(),
                                                              SQLite::OPEN_READWRITE,
                                                              DatabaseUtils::SAVE_DATA_BUSY_TIMEOUT_MS, std::string());
        // IMMEDIATE takes the write lock now, so the commit cannot be refused for a writer
        // that came in between.
        shared->transaction =
            std::make_unique<SQLite::Transaction>(*shared->database, SQLite::TransactionBehavior::IMMEDIATE);
    } catch (const std::exception& e) {
        engine::log("save data transaction not begun, saving without it: %s", e.what());
        shared->transaction.reset();
    }
    _current = shared.release();
    _outermost = true;
}

SaveDataTransaction::~SaveDataTransaction() {
    Shared* shared = _current;
    if (std::uncaught_exceptions() > _uncaught) shared->exceptionPassed = true;
    if (!_outermost) return;
    _current = nullptr;
    const std::unique_ptr<Shared> owned(shared);
    if (!owned->transaction) return;
    if (owned->failed) {
        engine::log("save data transaction rolled back: an operation failed");
    } else if (owned->exceptionPassed) {
        engine::log("save data transaction rolled back: an exception passed");
    } else {
        try {
            owned->transaction->commit();
        } catch (const std::exception& e) {
            engine::log("save data transaction rolled back: commit failed: %s", e.what());
        }
    }
    // An uncommitted transaction rolls back here, before its connection closes.
}

BorrowedConnection SaveDataTransaction::lend() {
    Shared* shared = _current;
    if (!shared || !shared->transaction) return {};
    return {shared->database.get(), &shared->failed};
}

}  // namespace Qel
