#pragma once
// Base of every data-access object. A content DAO holds one connection to its file, opened by
// the constructor and closed by the destructor, so a DAO lives for one operation on the stack.
// Save DAOs hold none: their operations go to the save (SaveDataDaoBase).
//
// Every operation runs inside one error handler: a database error is logged as
// "exception: %s" and the operation returns normally, keeping what it had read. A file that
// cannot be opened is logged the same way at construction; every operation of that DAO then
// reads nothing.
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "SaveDataAccess.h"

// The one log line of a failed database operation.
void logDaoException(const std::exception& error);

template <class T>
class DaoBase {
public:
    DaoBase(const std::string& path, int flags) {
        try {
            // The std::string overload maps an empty VFS name to the default VFS.
            _database = std::make_unique<SQLite::Database>(path, flags, 0, std::string());
        } catch (const std::exception& e) {
            logDaoException(e);
        }
    }
    virtual ~DaoBase() = default;
    DaoBase(const DaoBase&) = delete;
    DaoBase& operator=(const DaoBase&) = delete;

    // Copies the statement's current row into the entity, columns from 0 upward.
    virtual void setAllValue(T& entity, SQLite::Statement& statement) = 0;

protected:
    // A DAO whose database is reached another way: it overrides query().
    DaoBase() = default;

    // One read of `rows`: `body` steps the prepared statement with the values bound. False
    // when it could not run or failed (logged).
    virtual bool query(const Qel::SaveRows& rows, const std::string& sql, const std::vector<SqlValue>& values,
                       const Qel::StatementReader& body) {
        (void)rows;  // a content file is read whole
        return guarded([&](SQLite::Database& db) {
            SQLite::Statement statement(db, sql);
            bindValues(statement, values);
            body(statement);
        });
    }

    // Runs body(database) on the DAO's own connection inside the shared error handler. False
    // when there is no connection or the body failed (the failure is logged).
    template <class Body>
    bool guarded(Body&& body) {
        if (!_database) return false;
        try {
            body(*_database);
            return true;
        } catch (const std::exception& e) {
            logDaoException(e);
            return false;
        }
    }

    // Binds the arguments at 1, 2, ... by their own types (std::string as text, int32_t,
    // int64_t, double).
    template <class... Args>
    static void bindAll(SQLite::Statement& statement, const Args&... args) {
        bindValues(statement, {SqlValue(args)...});
    }

    // Single-row query: one step, then setAllValue. A missing row fails on the first column
    // read, so the entity is left as it was.
    template <class... Args>
    void selectOne(T& entity, const Qel::SaveRows& rows, const std::string& sql, const Args&... args) {
        query(rows, sql, {SqlValue(args)...}, [&](SQLite::Statement& statement) {
            statement.executeStep();
            setAllValue(entity, statement);
        });
    }
    template <class... Args>
    void selectOne(T& entity, const std::string& sql, const Args&... args) {
        selectOne(entity, Qel::SaveRows{}, sql, args...);
    }

    // Multi-row query: every row into a new entity; on an error, the rows read before it.
    template <class... Args>
    std::vector<T> selectAll(const Qel::SaveRows& rows, const std::string& sql, const Args&... args) {
        std::vector<T> found;
        query(rows, sql, {SqlValue(args)...}, [&](SQLite::Statement& statement) {
            while (statement.executeStep()) {
                T entity;
                setAllValue(entity, statement);
                found.push_back(entity);
            }
        });
        return found;
    }
    template <class... Args>
    std::vector<T> selectAll(const std::string& sql, const Args&... args) {
        return selectAll(Qel::SaveRows{}, sql, args...);
    }

private:
    std::unique_ptr<SQLite::Database> _database;  // a content DAO's own connection
};
