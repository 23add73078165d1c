#pragma once
// What a save-database DAO's operation hands to the save (Qel::SaveData): reads as a query
// that names the rows it reads, writes as statements recorded by a SaveWriter. A DAO never
// holds a connection to the save, so no write can reach the file past the save's keeping.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include <SQLiteCpp/Statement.h>

// A value bound to a statement, as the DAOs bind them.
using SqlValue = std::variant<int32_t, int64_t, double, std::string>;

// One statement and the values bound at 1, 2, ...
struct SqlWrite {
    std::string sql;
    std::vector<SqlValue> values;
};

// Binds the values at 1, 2, ... by their own types.
void bindValues(SQLite::Statement& statement, const std::vector<SqlValue>& values);
// Runs the write once on `db`; the rows it changed.
int runWrite(SQLite::Database& db, const SqlWrite& write);

namespace Qel {

// The rows a statement concerns: one row of a table by its key, or a whole table (the player
// table, whose one row has no key, and the grill, rewritten as a whole).
struct SaveRows {
    std::string table;
    std::string keyColumn;        // empty for a whole table
    std::optional<SqlValue> key;  // none for a whole table

    static SaveRows row(std::string table, std::string keyColumn, SqlValue key) {
        return {std::move(table), std::move(keyColumn), std::move(key)};
    }
    static SaveRows whole(std::string table) { return {std::move(table), "", std::nullopt}; }
    bool isWholeTable() const { return !key.has_value(); }
    bool operator<(const SaveRows& other) const {
        return std::tie(table, key) < std::tie(other.table, other.key);
    }
    bool operator==(const SaveRows& other) const { return table == other.table && key == other.key; }
};

// A read: the statement, its values and the rows it reads. Rows left empty mean "any": such
// a read needs the whole file.
struct SaveQuery {
    SaveRows rows;
    std::string sql;
    std::vector<SqlValue> values;
};

// One write of a save, and what it does to its rows.
struct RecordedWrite {
    enum Kind {
        REPLACE,  // sets every column of the rows but the key: a later REPLACE makes it moot
        INSERT,   // makes the row: stays ahead of the row's later replacements
        REWRITE,  // the whole table emptied and filled again: makes every earlier write moot
    };
    Kind kind;
    SaveRows rows;
    std::vector<SqlWrite> statements;  // one, but for a REWRITE
    // For a REPLACE: makes the row, with its key, where it is missing (in the kept saves' image
    // of a file that could not be read), so that the replacement makes it whole.
    std::optional<SqlWrite> makeRow;
};

// What the write body of a DAO operation writes with. It runs no statement itself: the save
// runs what it recorded, on the file or into the kept saves, as one whole.
class SaveWriter {
public:
    // UPDATE of every column of one row but its key.
    void replace(const SaveRows& rows, std::string sql, std::vector<SqlValue> values) {
        record(RecordedWrite::REPLACE, rows, std::move(sql), std::move(values));
        _writes.back().makeRow = SqlWrite{"INSERT OR IGNORE INTO \"" + rows.table + "\" (\"" + rows.keyColumn + "\") VALUES (?)",
                                          {*rows.key}};
    }
    // UPDATE of every column of a table's one row but those that `makeRow` sets.
    void replaceOnlyRow(const std::string& table, SqlWrite makeRow, std::string sql, std::vector<SqlValue> values) {
        record(RecordedWrite::REPLACE, SaveRows::whole(table), std::move(sql), std::move(values));
        _writes.back().makeRow = std::move(makeRow);
    }
    // INSERT of a row the table lacks.
    void insert(const SaveRows& rows, std::string sql, std::vector<SqlValue> values) {
        record(RecordedWrite::INSERT, rows, std::move(sql), std::move(values));
    }
    // The table rewritten: its statements in order, the first one emptying it.
    void rewrite(const std::string& table, std::vector<SqlWrite> statements) {
        _writes.push_back({RecordedWrite::REWRITE, SaveRows::whole(table), std::move(statements), std::nullopt});
    }

    const std::vector<RecordedWrite>& writes() const { return _writes; }

private:
    void record(RecordedWrite::Kind kind, const SaveRows& rows, std::string sql, std::vector<SqlValue> values) {
        std::vector<SqlWrite> statements;
        statements.push_back({std::move(sql), std::move(values)});
        _writes.push_back({kind, rows, std::move(statements), std::nullopt});
    }
    std::vector<RecordedWrite> _writes;
};

// Steps the prepared, bound statement of a read and takes its rows.
using StatementReader = std::function<void(SQLite::Statement&)>;
using WriteBody = std::function<void(SaveWriter&)>;

}  // namespace Qel
