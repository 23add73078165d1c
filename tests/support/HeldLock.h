#pragma once
// Another program's lock on the save database, held by a second connection until released: a
// reader in the middle of its read (a backup), a writer (sqlite3 in a transaction) or one that
// shuts readers out too. The game never waits for a lock, so it can be held on the test's own
// thread.
#include <memory>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include "DatabaseUtils.h"

namespace testing_support {

class HeldLock {
public:
    enum Kind { READER, WRITER, EXCLUSIVE };
    explicit HeldLock(Kind kind) : _db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE) {
        if (kind == READER) {
            _db.exec("BEGIN");
            _reading = std::make_unique<SQLite::Statement>(_db, "SELECT * FROM meats");
            EXPECT_TRUE(_reading->executeStep()) << "the reader needs a row to stop at";
        } else {
            _db.exec(kind == WRITER ? "BEGIN IMMEDIATE" : "BEGIN EXCLUSIVE");
        }
    }
    ~HeldLock() { end("ROLLBACK"); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

    static const char* name(Kind kind) { return kind == READER ? "reader" : kind == WRITER ? "writer" : "exclusive"; }

    SQLite::Database& db() { return _db; }
    void release() { end("ROLLBACK"); }
    void commit() { end("COMMIT"); }

private:
    void end(const char* sql) {
        if (!_held) return;
        _reading.reset();
        _db.exec(sql);
        _held = false;
    }

    SQLite::Database _db;
    std::unique_ptr<SQLite::Statement> _reading;
    bool _held = true;
};

}  // namespace testing_support
