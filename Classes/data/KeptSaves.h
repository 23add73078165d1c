#pragma once
// The saves the file refused for a while, kept in memory until it takes them (Qel::SaveData
// decides when). Two things are kept:
// - the backlog: per row, only what the file still needs: the row's insert, if it was made
//   meanwhile, and its latest replacement (or the table's latest rewrite). Its size is bounded
//   by the save's, however long the file refuses;
// - the image: what the file would hold had it taken every save, for the reads meanwhile. It
//   starts as a copy of the file; when the file cannot even be read (a lock that shuts readers
//   out), it starts empty and answers only for rows the kept saves wrote whole, until a copy
//   can be taken.
// A save goes in whole: begin(), apply() for each write, then commit() or rollback().
#include <cstddef>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>

#include "SaveDataAccess.h"

namespace Qel {

// Whether the file refused for a while (a lock, busy, a full disk, an I/O error, memory, its
// permissions) rather than for good (a file that is not there, a constraint, a statement it
// cannot run, damage).
bool isPassingRefusal(const std::exception& error);

class KeptSaves {
public:
    // Kept saves of the file at `path`, with its image copied from the file when it can be read.
    explicit KeptSaves(std::string path);

    const std::string& path() const { return _path; }
    size_t rowCount() const { return _backlog.size(); }
    // The backlog's and the image's memory, in bytes.
    size_t bytes() const;

    // Whether the image can answer a read of these rows; tries to copy the file first when it
    // cannot yet. Never inside a save (between begin and commit or rollback).
    bool answers(const SaveRows& rows);
    void read(const SaveQuery& query, const StatementReader& body);

    void begin();
    // Writes of the save begun, on the image; the rows they changed there.
    int apply(const std::vector<RecordedWrite>& writes);
    // The save's writes join the backlog, merged by row.
    void commit(const std::vector<RecordedWrite>& writes);
    void rollback();

    // Writes the backlog into `file`, inside the caller's transaction. A row the file refuses
    // for good is left out, its reason added to `dropped`; a passing refusal is thrown.
    void writeTo(SQLite::Database& file, std::vector<std::string>& dropped) const;

private:
    struct Entry {
        std::optional<SqlWrite> insert;
        std::vector<SqlWrite> latest;
    };

    int apply(const RecordedWrite& write);
    bool copyFile();
    void startEmpty();
    void merge(const RecordedWrite& write);
    static void run(SQLite::Database& db, const Entry& entry);

    std::string _path;
    std::map<SaveRows, Entry> _backlog;
    std::unique_ptr<SQLite::Database> _image;
    bool _imageWhole = false;            // a copy of the file, with every kept save applied
    std::set<SaveRows> _rowsWhole;       // otherwise: the rows the image holds whole
    std::set<SaveRows> _rowsWholeInSave; // those of the save under way
    bool _inSave = false;
};

}  // namespace Qel
