#include "KeptSaves.h"

#include <utility>

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include "DatabaseUtils.h"

namespace Qel {

bool isPassingRefusal(const std::exception& error) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    if (!sqlite) return false;
    switch (sqlite->getErrorCode() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return true;
    default:
        return false;
    }
}

namespace {

const char* const SAVE_POINT = "kept_save";

int runStatements(SQLite::Database& db, const std::vector<SqlWrite>& statements) {
    int changes = 0;
    for (const SqlWrite& statement : statements) changes += runWrite(db, statement);
    return changes;
}

// Copies every page of `from` into `to`, which it replaces.
void copyPages(SQLite::Database& from, SQLite::Database& to) {
    sqlite3_backup* backup = sqlite3_backup_init(to.getHandle(), "main", from.getHandle(), "main");
    if (!backup) throw SQLite::Exception(to.getHandle());
    const int stepped = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE) throw SQLite::Exception(sqlite3_errstr(stepped), stepped);
}

std::unique_ptr<SQLite::Database> memoryDatabase() {
    return std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
}

size_t valueBytes(const SqlValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    return sizeof(SqlValue) + (text ? text->capacity() : 0);
}

size_t writeBytes(const SqlWrite& write) {
    size_t bytes = sizeof(SqlWrite) + write.sql.capacity();
    for (const SqlValue& value : write.values) bytes += valueBytes(value);
    return bytes;
}

}  // namespace

KeptSaves::KeptSaves(std::string path) : _path(std::move(path)) {
    if (!copyFile()) startEmpty();
}

bool KeptSaves::copyFile() {
    try {
        // Read-write, so that a journal left by a crash is rolled back rather than refused;
        // no wait: a lock that shuts readers out is tried again later.
        SQLite::Database file(_path, SQLite::OPEN_READWRITE, 0, std::string());
        std::unique_ptr<SQLite::Database> image = memoryDatabase();
        copyPages(file, *image);
        SQLite::Transaction replay(*image);
        for (const auto& kept : _backlog) run(*image, kept.second);
        replay.commit();
        _image = std::move(image);
        _imageWhole = true;
        _rowsWhole.clear();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The shipped save's tables, without rows: the image then holds only what the kept saves
// write.
void KeptSaves::startEmpty() {
    _image = memoryDatabase();
    _imageWhole = false;
    try {
        SQLite::Database shipped(DatabaseUtils::getResourcesSaveDataPath(), SQLite::OPEN_READONLY, 0, std::string());
        SQLite::Statement tables(shipped, "SELECT sql FROM sqlite_master WHERE type = 'table' AND sql IS NOT NULL");
        while (tables.executeStep()) _image->exec(tables.getColumn(0).getString());
    } catch (const std::exception&) {
        // No tables: the image answers no read, and the kept saves are still written.
    }
}

size_t KeptSaves::bytes() const {
    size_t bytes = 0;
    for (const auto& [rows, entry] : _backlog) {
        bytes += sizeof(rows) + rows.table.capacity() + rows.keyColumn.capacity() + 4 * sizeof(void*);
        if (rows.key) bytes += valueBytes(*rows.key);
        if (entry.insert) bytes += writeBytes(*entry.insert);
        for (const SqlWrite& write : entry.latest) bytes += writeBytes(write);
    }
    int used = 0;
    int highest = 0;
    sqlite3_db_status(_image->getHandle(), SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0);
    return bytes + static_cast<size_t>(used);
}

bool KeptSaves::answers(const SaveRows& rows) {
    if (_imageWhole) return true;
    if (!rows.table.empty() && (_rowsWhole.count(rows) || _rowsWholeInSave.count(rows))) return true;
    // A copy would lose the save under way.
    return !_inSave && copyFile();
}

void KeptSaves::read(const SaveQuery& query, const StatementReader& body) {
    SQLite::Statement statement(*_image, query.sql);
    bindValues(statement, query.values);
    body(statement);
}

void KeptSaves::begin() {
    _image->exec(std::string("SAVEPOINT ") + SAVE_POINT);
    _rowsWholeInSave.clear();
    _inSave = true;
}

int KeptSaves::apply(const std::vector<RecordedWrite>& writes) {
    int changes = 0;
    for (const RecordedWrite& write : writes) changes += apply(write);
    return changes;
}

int KeptSaves::apply(const RecordedWrite& write) {
    // A copy of the file: what it refuses, the file would refuse too.
    if (_imageWhole) return runStatements(*_image, write.statements);
    try {
        // The row as the file would have it: its key, and every other column replaced below.
        if (write.makeRow) runWrite(*_image, *write.makeRow);
        const int changes = runStatements(*_image, write.statements);
        if (write.kind != RecordedWrite::REPLACE || write.makeRow) _rowsWholeInSave.insert(write.rows);
        return changes;
    } catch (const std::exception&) {
        // An image without the file's tables cannot show the row: the file still gets it.
        return 1;
    }
}

void KeptSaves::commit(const std::vector<RecordedWrite>& writes) {
    _image->exec(std::string("RELEASE ") + SAVE_POINT);
    for (const RecordedWrite& write : writes) merge(write);
    _rowsWhole.insert(_rowsWholeInSave.begin(), _rowsWholeInSave.end());
    _rowsWholeInSave.clear();
    _inSave = false;
}

void KeptSaves::rollback() {
    if (_image->tryExec(std::string("ROLLBACK TO ") + SAVE_POINT) == SQLITE_OK) {
        _image->tryExec(std::string("RELEASE ") + SAVE_POINT);
    }
    _rowsWholeInSave.clear();
    _inSave = false;
}

void KeptSaves::merge(const RecordedWrite& write) {
    Entry& entry = _backlog[write.rows];
    switch (write.kind) {
    case RecordedWrite::INSERT:
        entry.insert = write.statements.front();
        entry.latest.clear();
        break;
    case RecordedWrite::REPLACE:
        entry.latest = write.statements;
        break;
    case RecordedWrite::REWRITE:
        entry.insert.reset();
        entry.latest = write.statements;
        break;
    }
}

void KeptSaves::run(SQLite::Database& db, const Entry& entry) {
    if (entry.insert) runWrite(db, *entry.insert);
    runStatements(db, entry.latest);
}

void KeptSaves::writeTo(SQLite::Database& file, std::vector<std::string>& dropped) const {
    for (const auto& [rows, entry] : _backlog) {
        file.exec("SAVEPOINT kept_row");
        try {
            run(file, entry);
        } catch (const std::exception& e) {
            if (isPassingRefusal(e)) throw;
            // A row the file refuses for good would hold back every other: it goes alone.
            file.exec("ROLLBACK TO kept_row");
            dropped.push_back(rows.table + ": " + e.what());
        }
        file.exec("RELEASE kept_row");
    }
}

}  // namespace Qel
