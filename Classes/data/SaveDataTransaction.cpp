#include "SaveDataTransaction.h"

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include "DatabaseUtils.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace Qel {

namespace {

using Body = std::function<void(SQLite::Database&)>;
using Unit = std::vector<SqlWrite>;  // the writes of one save, written whole or not at all

const char* const RETRY_KEY = "save_data_retry";
char retryTarget;  // the scheduler's handle on the retry

// Another connection holds a lock this one needs.
bool isLockError(const std::exception& error) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    if (!sqlite) return false;
    const int code = sqlite->getErrorCode() & 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

void replay(SQLite::Database& db, const Unit& unit) {
    for (const SqlWrite& write : unit) {
        SQLite::Statement statement(db, write.sql);
        bindValues(statement, write.values);
        statement.exec();
    }
}

SQLite::Database openSaveData(int busyTimeoutMs) {
    // The std::string overload maps an empty VFS name to the default VFS.
    return SQLite::Database(DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE, busyTimeoutMs,
                            std::string());
}

// The saves kept back from the file while another program holds its lock.
struct Deferred {
    std::string path;                        // the file they belong to
    std::unique_ptr<SQLite::Database> copy;  // the file as the game has saved it meanwhile
    std::deque<Unit> backlog;                // what the file still lacks, in order
    bool retryFailureLogged = false;
};
std::unique_ptr<Deferred> deferred;

void scheduleRetry() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (scheduler->isScheduled(RETRY_KEY, &retryTarget)) return;
    scheduler->schedule([](float) { SaveDataTransaction::writeDeferred(); }, &retryTarget,
                        SaveDataTransaction::RETRY_INTERVAL_SEC, false, RETRY_KEY);
}

void unscheduleRetry() { engine::Director::getInstance()->getScheduler()->unschedule(RETRY_KEY, &retryTarget); }

// The deferred saves of the save data in use, if any.
Deferred* deferredSaves() {
    if (deferred && deferred->path != DatabaseUtils::getMovedSaveDataPath()) {
        engine::log("save data moved: %zu deferred saves of %s dropped", deferred->backlog.size(),
                    deferred->path.c_str());
        deferred.reset();
    }
    return deferred.get();
}

// Saving meets another program's lock (`cause`): from now on the saves run on a copy of the
// file. Null (logged) when not even the copy can be read.
Deferred* defer(const std::exception& cause) {
    if (Deferred* saves = deferredSaves()) return saves;
    auto saves = std::make_unique<Deferred>();
    saves->path = DatabaseUtils::getMovedSaveDataPath();
    try {
        SQLite::Database file = openSaveData(DatabaseUtils::SAVE_DATA_BUSY_TIMEOUT_MS);
        saves->copy = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        sqlite3_backup* backup = sqlite3_backup_init(saves->copy->getHandle(), "main", file.getHandle(), "main");
        if (!backup) throw SQLite::Exception(saves->copy->getHandle());
        const int stepped = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (stepped != SQLITE_DONE) throw SQLite::Exception(sqlite3_errstr(stepped), stepped);
    } catch (const std::exception& e) {
        engine::log("save data locked, nothing read or saved: %s (no copy: %s)", cause.what(), e.what());
        return nullptr;
    }
    engine::log("save data locked by another program, saving deferred: %s", cause.what());
    deferred = std::move(saves);
    scheduleRetry();
    return deferred.get();
}

void keep(Deferred& saves, Unit unit) {
    if (unit.empty()) return;
    saves.backlog.push_back(std::move(unit));
    scheduleRetry();  // again, in case the scheduler was cleared
}

// What the scopes of one thread share: where their operations run (the file in its
// transaction, or the copy in one of its own; none when the scope could not begin), the writes
// made so far, and whether an operation or an exception has spoilt them.
struct Scope final : ConnectionLender {
    std::unique_ptr<SQLite::Database> file;
    std::unique_ptr<SQLite::Transaction> transaction;  // on the file; rolls back when it ends uncommitted
    SQLite::Database* db = nullptr;
    bool onCopy = false;
    Unit writes;
    bool failed = false;
    bool exceptionPassed = false;

    void begin() {
        if (Deferred* saves = deferredSaves()) {
            try {
                beginOnCopy(*saves);
            } catch (const std::exception& e) {
                db = nullptr;
                engine::log("save data transaction not begun, nothing saved: %s", e.what());
            }
            return;
        }
        try {
            file = std::make_unique<SQLite::Database>(openSaveData(DatabaseUtils::SAVE_DATA_BUSY_TIMEOUT_MS));
            // IMMEDIATE takes the write lock now, so the commit cannot be refused for a writer
            // that came in between.
            transaction = std::make_unique<SQLite::Transaction>(*file, SQLite::TransactionBehavior::IMMEDIATE);
            db = file.get();
        } catch (const std::exception& e) {
            transaction.reset();
            file.reset();
            if (isLockError(e)) {
                moveToCopy(e);
            } else {
                engine::log("save data transaction not begun, nothing saved: %s", e.what());
            }
        }
    }

    bool run(SQLite::Database*, const Body& body) override {
        // The rest of a spoilt transaction must not land on its own.
        if (!db || failed) return false;
        const size_t before = writes.size();
        try {
            body(*db);
            return true;
        } catch (const std::exception& e) {
            if (onCopy || !isLockError(e)) {
                logDaoException(e);
                failed = true;
                return false;
            }
            writes.erase(writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end());
            if (!moveToCopy(e)) return false;
            return run(nullptr, body);
        }
    }

    void wrote(SqlWrite write) override { writes.push_back(std::move(write)); }

    void end() {
        if (!db) return;
        if (failed) {
            engine::log("save data transaction rolled back: an operation failed");
        } else if (exceptionPassed) {
            engine::log("save data transaction rolled back: an exception passed");
        } else if (!onCopy) {
            try {
                transaction->commit();
                return;
            } catch (const std::exception& e) {
                if (!isLockError(e)) {
                    engine::log("save data transaction rolled back: commit failed: %s", e.what());
                    return;
                }
                if (!moveToCopy(e)) return;
            }
        }
        if (!onCopy) return;  // the file's transaction rolls back as it goes
        if (failed || exceptionPassed) {
            db->tryExec("ROLLBACK");
            return;
        }
        try {
            db->exec("COMMIT");
        } catch (const std::exception& e) {
            engine::log("save data transaction rolled back: commit failed: %s", e.what());
            db->tryExec("ROLLBACK");
            return;
        }
        if (deferred) keep(*deferred, std::move(writes));
    }

private:
    void beginOnCopy(Deferred& saves) {
        saves.copy->exec("BEGIN");
        db = saves.copy.get();
        onCopy = true;
    }

    // Leaves the file (its transaction rolled back) for the copy, where the writes made so far
    // are made again. False when there is no copy: the scope then writes nothing.
    bool moveToCopy(const std::exception& cause) {
        transaction.reset();
        file.reset();
        db = nullptr;
        Deferred* saves = defer(cause);
        if (!saves) return false;
        try {
            beginOnCopy(*saves);
            replay(*db, writes);
        } catch (const std::exception& e) {
            logDaoException(e);
            failed = true;
        }
        return true;
    }
};

// The outermost scope on this thread, if any.
thread_local Scope* current = nullptr;

// Runs the save DAOs' operations outside a scope: each on the DAO's own connection to the
// file, or, while saves are deferred, on the copy, where it is one save of the backlog.
class Alone final : public ConnectionLender {
public:
    bool run(SQLite::Database* own, const Body& body) override {
        // A DAO made before the scope began joins it all the same: one connection writes.
        if (current) return current->run(own, body);
        if (Deferred* saves = deferredSaves()) return runOnCopy(*saves, body);
        if (!own) return false;  // the open failure was logged
        try {
            body(*own);
            return true;
        } catch (const std::exception& e) {
            if (!isLockError(e)) {
                logDaoException(e);
                return false;
            }
            // Nothing was written: a statement, or the grill's own transaction, is whole.
            Deferred* saves = defer(e);
            return saves && runOnCopy(*saves, body);
        }
    }

    void wrote(SqlWrite write) override {
        if (current) {
            current->wrote(std::move(write));
        } else if (_unit) {
            _unit->push_back(std::move(write));
        }
    }

private:
    bool runOnCopy(Deferred& saves, const Body& body) {
        SQLite::Database& copy = *saves.copy;
        Unit unit;
        _unit = &unit;
        bool ran = true;
        try {
            copy.exec("SAVEPOINT alone");
            body(copy);
            copy.exec("RELEASE alone");
        } catch (const std::exception& e) {
            logDaoException(e);
            if (copy.tryExec("ROLLBACK TO alone") == SQLITE_OK) copy.tryExec("RELEASE alone");
            ran = false;
        }
        _unit = nullptr;
        if (ran) keep(saves, std::move(unit));
        return ran;
    }

    Unit* _unit = nullptr;  // the writes of the operation running on the copy
};
Alone alone;

}  // namespace

SaveDataTransaction::SaveDataTransaction() : _uncaught(std::uncaught_exceptions()) {
    if (current) return;  // joins the outer scope
    auto scope = std::make_unique<Scope>();
    scope->begin();
    current = scope.release();
    _outermost = true;
}

SaveDataTransaction::~SaveDataTransaction() {
    Scope* scope = current;
    if (std::uncaught_exceptions() > _uncaught) scope->exceptionPassed = true;
    if (!_outermost) return;
    current = nullptr;
    const std::unique_ptr<Scope> owned(scope);
    owned->end();
    // An uncommitted transaction rolls back here, before its connection closes.
}

BorrowedConnection SaveDataTransaction::lend() {
    if (current) return {current, false};
    return {&alone, deferredSaves() == nullptr};
}

bool SaveDataTransaction::inScope() { return current != nullptr; }

bool SaveDataTransaction::isDeferred() { return deferredSaves() != nullptr; }

bool SaveDataTransaction::writeDeferred() {
    Deferred* saves = deferredSaves();
    if (!saves) {
        unscheduleRetry();
        return true;
    }
    if (current) return false;  // a scope is saving on the copy
    std::vector<std::string> dropped;
    try {
        SQLite::Database file = openSaveData(0);
        // EXCLUSIVE, not IMMEDIATE: a reader still there would refuse the commit only after the
        // whole backlog was replayed; so a lock still held costs one refused begin.
        SQLite::Transaction transaction(file, SQLite::TransactionBehavior::EXCLUSIVE);
        for (const Unit& unit : saves->backlog) {
            file.exec("SAVEPOINT unit");
            try {
                replay(file, unit);
            } catch (const std::exception& e) {
                if (isLockError(e)) throw;
                // A save the file refuses for good (it was changed meanwhile) would stop all
                // the others: it goes alone.
                file.exec("ROLLBACK TO unit");
                dropped.push_back(e.what());
            }
            file.exec("RELEASE unit");
        }
        transaction.commit();
    } catch (const std::exception& e) {
        if (!isLockError(e) && !saves->retryFailureLogged) {
            engine::log("save data: deferred saves not written yet: %s", e.what());
            saves->retryFailureLogged = true;
        }
        return false;
    }
    for (const std::string& reason : dropped) engine::log("save data: a deferred save dropped: %s", reason.c_str());
    engine::log("save data written again: %zu deferred saves", saves->backlog.size() - dropped.size());
    deferred.reset();
    unscheduleRetry();
    return true;
}

}  // namespace Qel
