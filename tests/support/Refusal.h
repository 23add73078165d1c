#pragma once
#include <memory>
#include <string>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include "DatabaseUtils.h"
#include "HeldLock.h"
#include "VfsShim.h"

namespace testing_support {

// A cause for the save database to refuse the game's saves, held from start() to end(): a lock
// of another program's (see HeldLock), or a full disk or an I/O error at every commit. read()
// reads the file as another program would while the cause holds: through the lock's own
// connection, or past the failing writes.
class Refusal {
public:
    enum Kind { EXCLUSIVE, READER, WRITER, DISK_FULL, IO_ERROR };
    static const char* name(Kind kind) {
        const char* const names[] = {"exclusive", "reader", "writer", "disk_full", "io_error"};
        return names[kind];
    }

    explicit Refusal(Kind kind) : _kind(kind) {}
    void start() {
        if (_kind == DISK_FULL || _kind == IO_ERROR) {
            _shim = std::make_unique<VfsShim>();
            _shim->failDatabaseWrites(_kind == DISK_FULL ? SQLITE_FULL : SQLITE_IOERR_WRITE);
        } else {
            _lock = std::make_unique<HeldLock>(static_cast<HeldLock::Kind>(_kind == EXCLUSIVE ? HeldLock::EXCLUSIVE
                                                                            : _kind == READER  ? HeldLock::READER
                                                                                               : HeldLock::WRITER));
        }
    }
    void end() {
        _lock.reset();
        _shim.reset();
    }
    template <class Read>
    auto read(Read&& read) {
        if (_lock) return read(_lock->db());
        // The real file system, which rolls back what a refused commit left in the journal.
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READWRITE, 0, "unix");
        return read(db);
    }

private:
    Kind _kind;
    std::unique_ptr<HeldLock> _lock;
    std::unique_ptr<VfsShim> _shim;
};

}  // namespace testing_support
