#include "SaveData.h"

#include <exception>
#include <utility>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "DaoBase.h"
#include "DatabaseUtils.h"
#include "KeptSaves.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace Qel {

namespace {

SaveData* saveInUse = nullptr;
const char* const RETRY_KEY = "save_data_retry";

const char* const NOT_KEPT = "the file cannot be read and the rows read are not kept";

std::unique_ptr<SQLite::Database> openFile(int busyTimeoutMs) {
    // The std::string overload maps an empty VFS name to the default VFS.
    return std::make_unique<SQLite::Database>(DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE,
                                              busyTimeoutMs, std::string());
}

// A read on a connection that may write: what it runs must not.
void runRead(SQLite::Database& db, const SaveQuery& query, const StatementReader& body) {
    const int before = sqlite3_total_changes(db.getHandle());
    SQLite::Statement statement(db, query.sql);
    bindValues(statement, query.values);
    body(statement);
    if (sqlite3_total_changes(db.getHandle()) != before) throw SQLite::Exception("a read wrote to the save data");
}

int runWrites(SQLite::Database& db, const std::vector<RecordedWrite>& writes) {
    int changes = 0;
    for (const RecordedWrite& write : writes) {
        for (const SqlWrite& statement : write.statements) changes += runWrite(db, statement);
    }
    return changes;
}

}  // namespace

// Where a scope writes is settled when it begins: on the file in its transaction, into the
// kept saves (they already held some, or the file refused the begin), or nowhere (the file
// refused for good). A scope on the file that the file refuses later is kept whole at its end.
struct SaveData::Scope {
    enum Where { FILE, KEPT, NOWHERE };
    Where where = NOWHERE;
    std::unique_ptr<SQLite::Database> file;
    std::vector<RecordedWrite> writes;
    std::string refusal;  // why the file refused a write of this scope, if it did
    bool failed = false;  // an operation failed for good: nothing is saved
    bool exceptionPassed = false;
    int depth = 1;
};

SaveData::SaveData() : _previous(saveInUse) { saveInUse = this; }

SaveData::~SaveData() {
    // The game ends: the file's last chance to take what it refused.
    if (_kept && !writeKeptSaves()) {
        engine::log("save data: %zu kept rows lost: the file still refuses them", _kept->rowCount());
    }
    unscheduleRetry();
    if (saveInUse == this) saveInUse = _previous;
}

SaveData* SaveData::inUse() { return saveInUse; }

size_t SaveData::keptBytes() const { return _kept ? _kept->bytes() : 0; }

// Reads

bool SaveData::read(const SaveQuery& query, const StatementReader& body) {
    if (_scope) return readInScope(query, body);
    if (keptBelongToAnotherFile() || !_kept) return readFile(query, body);
    return readKept(query, body);
}

bool SaveData::readFile(const SaveQuery& query, const StatementReader& body) {
    try {
        std::unique_ptr<SQLite::Database> file = openFile(BUSY_TIMEOUT_MS);
        runRead(*file, query, body);
        _readRefusalLogged = false;
        return true;
    } catch (const std::exception& e) {
        if (isPassingRefusal(e)) {
            refusedRead(e.what());
        } else {
            logDaoException(e);
        }
        return false;
    }
}

bool SaveData::readKept(const SaveQuery& query, const StatementReader& body) {
    if (!_kept->answers(query.rows)) {
        refusedRead(NOT_KEPT);
        return false;
    }
    try {
        _kept->read(query, body);
        return true;
    } catch (const std::exception& e) {
        logDaoException(e);
        return false;
    }
}

bool SaveData::readInScope(const SaveQuery& query, const StatementReader& body) {
    Scope& scope = *_scope;
    if (scope.failed || scope.where == Scope::NOWHERE) return false;
    try {
        if (scope.where == Scope::FILE) {
            runRead(*scope.file, query, body);
            return true;
        }
        if (!_kept->answers(query.rows)) {
            refusedRead(NOT_KEPT);
            return false;
        }
        _kept->read(query, body);
        return true;
    } catch (const std::exception& e) {
        if (scope.where == Scope::FILE && isPassingRefusal(e)) {
            refusedRead(e.what());
            return false;
        }
        // The rest of the scope must not land on its own.
        logDaoException(e);
        scope.failed = true;
        return false;
    }
}

void SaveData::refusedRead(const std::string& cause) {
    if (_readRefusalLogged) return;
    _readRefusalLogged = true;
    engine::log("save data cannot be read now, nothing read: %s", cause.c_str());
}

// Saves

int SaveData::save(const WriteBody& body) {
    SaveWriter writer;
    body(writer);
    if (writer.writes().empty()) return 0;
    if (_scope) return saveInScope(writer.writes());
    // Never past kept saves: the file takes them first, or this one joins them.
    if (_kept && !writeKeptSaves()) return keep(writer.writes());
    return saveToFile(writer.writes());
}

int SaveData::saveToFile(const std::vector<RecordedWrite>& writes) {
    try {
        std::unique_ptr<SQLite::Database> file = openFile(BUSY_TIMEOUT_MS);
        file->exec("BEGIN IMMEDIATE");
        const int changes = runWrites(*file, writes);
        file->exec("COMMIT");
        return changes;
        // Uncommitted, the transaction rolls back as the connection closes.
    } catch (const std::exception& e) {
        if (!isPassingRefusal(e)) {
            logDaoException(e);
            return -1;
        }
        if (!_kept) startKeeping(e.what());
        return keep(writes);
    }
}

// One save into the kept saves, whole.
int SaveData::keep(const std::vector<RecordedWrite>& writes) {
    try {
        _kept->begin();
        const int changes = _kept->apply(writes);
        _kept->commit(writes);
        return changes;
    } catch (const std::exception& e) {
        _kept->rollback();
        logDaoException(e);
        return -1;
    }
}

void SaveData::startKeeping(const std::string& cause) {
    _kept = std::make_unique<KeptSaves>(DatabaseUtils::getMovedSaveDataPath());
    _retryFailureLogged = false;
    engine::log("save data refused by the file, saves kept until it takes them: %s", cause.c_str());
    scheduleRetry();
}

// Scopes

void SaveData::beginScope() {
    if (_scope) {
        ++_scope->depth;
        return;
    }
    // Never past kept saves: the file takes them first, or the scope joins them.
    const bool joinsKept = _kept && !writeKeptSaves();
    _scope = std::make_unique<Scope>();
    if (joinsKept) {
        _kept->begin();
        _scope->where = Scope::KEPT;
        return;
    }
    try {
        _scope->file = openFile(BUSY_TIMEOUT_MS);
        // IMMEDIATE takes the write lock now: a writer that comes in between cannot refuse
        // the scope's statements.
        _scope->file->exec("BEGIN IMMEDIATE");
        _scope->where = Scope::FILE;
    } catch (const std::exception& e) {
        _scope->file.reset();
        if (!isPassingRefusal(e)) {
            engine::log("save data transaction not begun, nothing saved: %s", e.what());
            return;
        }
        startKeeping(e.what());
        _kept->begin();
        _scope->where = Scope::KEPT;
    }
}

int SaveData::saveInScope(const std::vector<RecordedWrite>& writes) {
    Scope& scope = *_scope;
    if (scope.failed || scope.where == Scope::NOWHERE) return -1;
    scope.writes.insert(scope.writes.end(), writes.begin(), writes.end());
    // Refused once, the file takes nothing more of this scope: it is kept whole at the end.
    if (scope.where == Scope::FILE && !scope.refusal.empty()) return 1;
    try {
        return scope.where == Scope::FILE ? runWrites(*scope.file, writes) : _kept->apply(writes);
    } catch (const std::exception& e) {
        if (scope.where == Scope::FILE && isPassingRefusal(e)) {
            scope.refusal = e.what();
            scope.file->tryExec("ROLLBACK");
            return 1;
        }
        logDaoException(e);
        scope.failed = true;
        return -1;
    }
}

void SaveData::endScope(bool exceptionPassed) {
    if (!_scope) return;
    _scope->exceptionPassed = _scope->exceptionPassed || exceptionPassed;
    if (--_scope->depth > 0) return;
    const std::unique_ptr<Scope> scope = std::move(_scope);
    const bool spoilt = scope->failed || scope->exceptionPassed;
    if (spoilt && scope->where != Scope::NOWHERE) {
        engine::log("save data transaction rolled back: %s",
                    scope->failed ? "an operation failed" : "an exception passed");
    }
    if (scope->where == Scope::FILE) {
        if (!spoilt) endOnFile(*scope);
    } else if (scope->where == Scope::KEPT) {
        if (spoilt) {
            _kept->rollback();
        } else {
            _kept->commit(scope->writes);
        }
    }
    // A file's transaction still open rolls back as its connection closes here.
}

void SaveData::endOnFile(Scope& scope) {
    if (scope.refusal.empty()) {
        try {
            scope.file->exec("COMMIT");
            return;
        } catch (const std::exception& e) {
            if (!isPassingRefusal(e)) {
                engine::log("save data transaction rolled back: commit failed: %s", e.what());
                return;
            }
            scope.refusal = e.what();
        }
    }
    scope.file->tryExec("ROLLBACK");
    scope.file.reset();
    if (!_kept) startKeeping(scope.refusal);
    keep(scope.writes);
}

// The kept saves

bool SaveData::writeKeptSaves() {
    if (!_kept || keptBelongToAnotherFile()) {
        unscheduleRetry();
        return true;
    }
    if (_scope) return false;  // its save is under way in the kept saves
    std::vector<std::string> dropped;
    try {
        std::unique_ptr<SQLite::Database> file = openFile(0);
        // EXCLUSIVE: a reader still there refuses the begin, not the commit after the writes.
        file->exec("BEGIN EXCLUSIVE");
        _kept->writeTo(*file, dropped);
        file->exec("COMMIT");
    } catch (const std::exception& e) {
        if (!isPassingRefusal(e) && !_retryFailureLogged) {
            engine::log("save data: kept saves not written yet: %s", e.what());
            _retryFailureLogged = true;
        }
        return false;
    }
    for (const std::string& reason : dropped) engine::log("save data: a kept row dropped: %s", reason.c_str());
    engine::log("save data written to the file: %zu kept rows", _kept->rowCount() - dropped.size());
    _kept.reset();
    _readRefusalLogged = false;
    unscheduleRetry();
    return true;
}

// Kept saves of a file the game no longer uses (its writable directory changed) are dropped.
bool SaveData::keptBelongToAnotherFile() {
    if (!_kept || _kept->path() == DatabaseUtils::getMovedSaveDataPath() || _scope) return false;
    engine::log("save data moved: %zu kept rows of %s dropped", _kept->rowCount(), _kept->path().c_str());
    _kept.reset();
    return true;
}

void SaveData::scheduleRetry() {
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    _retryScheduled = true;
    if (scheduler->isScheduled(RETRY_KEY, this)) return;
    scheduler->schedule([this](float) { writeKeptSaves(); }, this, RETRY_INTERVAL_SEC, false, RETRY_KEY);
}

void SaveData::unscheduleRetry() {
    if (!_retryScheduled) return;
    _retryScheduled = false;
    engine::Director::getInstance()->getScheduler()->unschedule(RETRY_KEY, this);
}

}  // namespace Qel
