#pragma once
// Base of every data-access object: one connection to one database file, opened by the
// constructor and closed by the destructor, so a DAO lives for one operation on the stack.
//
// Every operation runs inside one error handler: a database error is logged as
// "exception: %s" and the operation returns normally, keeping what it had read. A file that
// cannot be opened is logged the same way at construction; every operation of that DAO then
// reads and writes nothing.
//
// A DAO may instead hand its operations to a lender (the save data, Qel::SaveDataTransaction),
// which runs each on the connection it chooses (a transaction it keeps open, or a copy of the
// file kept while another program locks it) and handles its failures. Every insert, update
// or delete goes through write(), which tells the lender the statement and its values, so
// that the lender can run it again elsewhere.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

// The one log line of a failed database operation.
void logDaoException(const std::exception& error);

// A value bound to a statement, as the DAOs bind them.
using SqlValue = std::variant<int32_t, int64_t, double, std::string>;

// One write statement as it ran: its text and the values bound at 1, 2, ...
struct SqlWrite {
    std::string sql;
    std::vector<SqlValue> values;
};

// Binds the values at 1, 2, ... by their own types.
void bindValues(SQLite::Statement& statement, const std::vector<SqlValue>& values);

// What runs the operations of the DAOs that borrow from it.
class ConnectionLender {
public:
    // Runs one operation: `body` on the connection the lender chooses (`own`, the DAO's own
    // connection, may be among them; it is null when the DAO opened none). False when the
    // operation was refused or failed; a failure is logged.
    virtual bool run(SQLite::Database* own, const std::function<void(SQLite::Database&)>& body) = 0;
    // A write the running body has just made.
    virtual void wrote(SqlWrite write) = 0;

protected:
    ~ConnectionLender() = default;
};

// What a DAO borrows: a lender (none: the DAO works alone) and whether it should still open
// its own connection to the file.
struct BorrowedConnection {
    ConnectionLender* lender = nullptr;
    bool ownConnection = true;
};

template <class T>
class DaoBase {
public:
    DaoBase(const std::string& path, int flags) : DaoBase(BorrowedConnection{}, path, flags) {}
    // Opens the file like the above when `lent` says so, waiting up to busyTimeoutMs for a
    // lock another connection holds, and hands its operations to the lender when there is one.
    DaoBase(const BorrowedConnection& lent, const std::string& path, int flags, int busyTimeoutMs = 0)
        : _lent(lent) {
        if (!_lent.ownConnection) return;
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

    // Whether the DAO has a connection to work on: its own, or its lender's.
    bool isOpen() const { return _database || !_lent.ownConnection; }

protected:
    // Runs body(database) inside the shared error handler (the lender's, when there is one).
    // False when there is no connection, the lender refused, or the body failed (the failure is
    // logged).
    template <class Body>
    bool guarded(Body&& body) {
        if (_lent.lender) return _lent.lender->run(_database.get(), std::ref(body));
        if (!_database) return false;
        try {
            body(*_database);
            return true;
        } catch (const std::exception& e) {
            logDaoException(e);
            return false;
        }
    }

    // Insert, update or delete inside a guarded body: runs the prepared statement once with
    // the values (bound afresh) and tells the lender. Returns the rows changed.
    int write(SQLite::Statement& statement, std::vector<SqlValue> values) {
        statement.reset();
        bindValues(statement, values);
        const int changed = statement.exec();
        if (_lent.lender) _lent.lender->wrote(SqlWrite{statement.getQuery(), std::move(values)});
        return changed;
    }
    template <class... Args>
    int write(SQLite::Database& db, const std::string& sql, const Args&... args) {
        SQLite::Statement statement(db, sql);
        return write(statement, std::vector<SqlValue>{SqlValue(args)...});
    }

    // Binds the arguments at 1, 2, ... by their own types (std::string as text, int32_t,
    // int64_t, double), as writes bind theirs.
    template <class... Args>
    static void bindAll(SQLite::Statement& statement, const Args&... args) {
        bindValues(statement, {SqlValue(args)...});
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
        return guarded([&](SQLite::Database& db) { write(db, sql, args...); });
    }

private:
    BorrowedConnection _lent;
    std::unique_ptr<SQLite::Database> _database;  // own connection, when the lent one says so
};
