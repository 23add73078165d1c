#pragma once
// Base of every data-access object: one connection to one database file, opened by the
// constructor and closed by the destructor, so a DAO lives for one operation on the stack.
//
// Every operation runs inside one error handler: a database error is logged as
// "exception: %s" and the operation returns normally, keeping what it had read. A file that
// cannot be opened is logged the same way at construction; every operation of that DAO then
// reads and writes nothing.
//
// A DAO may instead borrow a connection that a longer-lived owner keeps open (the save
// transaction, Qel::SaveDataTransaction): it then neither opens nor closes it, reports its
// failures to the owner, and refuses every operation once one has failed.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

// The one log line of a failed database operation.
void logDaoException(const std::exception& error);

// A connection lent to DAOs, and the owner's flag that one of their operations failed.
struct BorrowedConnection {
    SQLite::Database* database = nullptr;
    bool* failed = nullptr;
};

template <class T>
class DaoBase {
public:
    DaoBase(const std::string& path, int flags) : DaoBase(BorrowedConnection{}, path, flags) {}
    // Borrows `lent` when it holds a connection; otherwise opens the file like the above,
    // waiting up to busyTimeoutMs for a lock another connection holds.
    DaoBase(const BorrowedConnection& lent, const std::string& path, int flags, int busyTimeoutMs = 0)
        : _lent(lent) {
        if (_lent.database) return;
        try {
            // The std::string overload maps an empty VFS name to the default VFS.
            _database = std::make_unique<SQLite::Database>(path, flags, busyTimeoutMs, std::string());
        } catch (const std::exception& e) {
            logDaoException(e);
        }
    }
    virtual ~DaoBase() = default;
    DaoBase(const DaoBase&) = delete;
    DaoBase& operator=(const DaoBase&) = delete;

    // Copies the statement's current row into the entity, columns from 0 upward.
    virtual void setAllValue(T& entity, SQLite::Statement& statement) = 0;

    bool isOpen() const { return database() != nullptr; }

protected:
    // The connection, or null when the file could not be opened.
    SQLite::Database* database() const { return _lent.database ? _lent.database : _database.get(); }

    // Runs body(database) inside the shared error handler. False when the file is not open,
    // the borrowed connection's owner has seen a failure, or the body failed (the failure is
    // logged).
    template <class Body>
    bool guarded(Body&& body) {
        SQLite::Database* db = database();
        if (!db) return false;
        // The rest of a spoilt transaction must not land on its own.
        if (_lent.failed && *_lent.failed) return false;
        try {
            body(*db);
            return true;
        } catch (const std::exception& e) {
            logDaoException(e);
            if (_lent.failed) *_lent.failed = true;
            return false;
        }
    }

    // Binds the arguments at 1, 2, ... by their own types (std::string as text, int32_t,
    // int64_t, double).
    template <class... Args>
    static void bindAll(SQLite::Statement& statement, const Args&... args) {
        int index = 1;
        (statement.bind(index++, args), ...);
        (void)statement;
        (void)index;
    }

    // Single-row query: one step, then setAllValue. A missing row fails on the first column
    // read, so the entity is left as it was.
    template <class... Args>
    void selectOne(T& entity, const std::string& sql, const Args&... args) {
        guarded([&](SQLite::Database& db) {
            SQLite::Statement statement(db, sql);
            bindAll(statement, args...);
            statement.executeStep();
            setAllValue(entity, statement);
        });
    }

    // Multi-row query: every row into a new entity; on an error, the rows read before it.
    template <class... Args>
    std::vector<T> selectAll(const std::string& sql, const Args&... args) {
        std::vector<T> rows;
        guarded([&](SQLite::Database& db) {
            SQLite::Statement statement(db, sql);
            bindAll(statement, args...);
            while (statement.executeStep()) {
                T entity;
                setAllValue(entity, statement);
                rows.push_back(entity);
            }
        });
        return rows;
    }

    // Insert, update or delete: executed once. False when it failed.
    template <class... Args>
    bool execute(const std::string& sql, const Args&... args) {
        return guarded([&](SQLite::Database& db) {
            SQLite::Statement statement(db, sql);
            bindAll(statement, args...);
            statement.exec();
        });
    }

private:
    BorrowedConnection _lent;
    std::unique_ptr<SQLite::Database> _database;  // own connection, when none is borrowed
};
