#pragma once
// Stands in front of SQLite's default file system while the object lives, to see what the
// game does to its database files: the connections open at once to each file, and the
// writes (write, truncate, sync, delete) in order, of which one may be made the moment the
// process dies. Single-threaded tests only; one shim at a time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/Log.h"

namespace testing_support {

class VfsShim {
public:
    static constexpr int CRASH_EXIT_CODE = 42;

    VfsShim() {
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "test-shim";
        _vfs.pAppData = this;
        _vfs.xOpen = &VfsShim::open;
        _vfs.xDelete = &VfsShim::remove;
        sqlite3_vfs_register(&_vfs, 1);
        active() = this;
    }
    ~VfsShim() {
        sqlite3_vfs_unregister(&_vfs);
        active() = nullptr;
    }
    VfsShim(const VfsShim&) = delete;
    VfsShim& operator=(const VfsShim&) = delete;

    // The most connections that were open at once to a file whose path ends with `name`.
    int mostAtOnce(const std::string& name) const {
        int most = 0;
        for (const auto& [path, count] : _most) {
            if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
                most = std::max(most, count);
        }
        return most;
    }

    // The process ends (exit code CRASH_EXIT_CODE, nothing flushed) in place of the n-th
    // write from now, counted from 1, as if it had been killed then; 0 cancels it.
    void dieAtWrite(int n) { _dieAt = n > 0 ? _writes + n : -1; }
    int writes() const { return _writes; }

    // From now on, after `after` more of them, every write to a database file itself (not its
    // journal), which SQLite makes at a commit, fails with `code` (SQLITE_FULL: a full disk;
    // SQLITE_IOERR_WRITE: an I/O error) and writes nothing; SQLITE_OK lets them through again.
    void failDatabaseWrites(int code, int after = 0) {
        _failWith = code;
        _failAfter = after;
    }
    // The same for the journals too: the first change of a transaction fails, not its commit.
    void failEveryWrite(int code) {
        failDatabaseWrites(code);
        _failJournals = true;
    }

    // Runs `action` in a child process that dies at its n-th write (with 0, at none),
    // silently. Returns the child's exit code (0 when the action ran to its end,
    // CRASH_EXIT_CODE when it died), or -1 when it could not be run or did not exit.
    static int runDyingAtWrite(int n, const std::function<void()>& action) {
        const pid_t child = fork();
        if (child == -1) return -1;
        if (child == 0) {
            engine::setLogSink([](const std::string&) {});
            VfsShim shim;
            shim.dieAtWrite(n);
            action();
            _exit(0);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

private:
    // The real file lies at the start of SQLite's allocation; the shim sees its calls through
    // a copy of its method table.
    struct Table {
        sqlite3_io_methods patched{};
        const sqlite3_io_methods* real = nullptr;
    };

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<VfsShim*>(vfs->pAppData);
        const int rc = self->_real->xOpen(self->_real, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        Table& table = self->_tables[file->pMethods];
        if (!table.real) {
            table.real = file->pMethods;
            table.patched = *file->pMethods;
            table.patched.xClose = &VfsShim::close;
            table.patched.xWrite = &VfsShim::write;
            table.patched.xTruncate = &VfsShim::truncate;
            table.patched.xSync = &VfsShim::sync;
        }
        file->pMethods = &table.patched;
        if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
            self->_paths[file] = name;
            const int now = ++self->_open[name];
            self->_most[name] = std::max(self->_most[name], now);
        }
        return rc;
    }

    static const sqlite3_io_methods* realOf(sqlite3_file* file) {
        for (const auto& [original, table] : active()->_tables) {
            if (&table.patched == file->pMethods) return original;
        }
        return nullptr;
    }

    void aboutToWrite() {
        if (++_writes == _dieAt) _exit(CRASH_EXIT_CODE);
    }

    static int close(sqlite3_file* file) {
        VfsShim* self = active();
        const auto path = self->_paths.find(file);
        if (path != self->_paths.end()) {
            --self->_open[path->second];
            self->_paths.erase(path);
        }
        const sqlite3_io_methods* real = realOf(file);
        file->pMethods = real;
        return real->xClose(file);
    }
    static int write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        VfsShim* self = active();
        if (self->_failWith != SQLITE_OK && (self->_failJournals || self->_paths.count(file)) &&
            self->_failAfter-- <= 0) {
            return self->_failWith;
        }
        self->aboutToWrite();
        return realOf(file)->xWrite(file, data, amount, offset);
    }
    static int truncate(sqlite3_file* file, sqlite3_int64 size) {
        active()->aboutToWrite();
        return realOf(file)->xTruncate(file, size);
    }
    static int sync(sqlite3_file* file, int flags) {
        active()->aboutToWrite();
        return realOf(file)->xSync(file, flags);
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* self = static_cast<VfsShim*>(vfs->pAppData);
        self->aboutToWrite();
        return self->_real->xDelete(self->_real, name, syncDir);
    }

    static VfsShim*& active() {
        static VfsShim* instance = nullptr;
        return instance;
    }

    sqlite3_vfs* _real = nullptr;
    sqlite3_vfs _vfs{};
    std::map<const sqlite3_io_methods*, Table> _tables;
    std::map<sqlite3_file*, std::string> _paths;
    std::map<std::string, int> _open;
    std::map<std::string, int> _most;
    int _writes = 0;
    int _dieAt = -1;
    int _failWith = SQLITE_OK;
    int _failAfter = 0;
    bool _failJournals = false;
};

// SQLite's integrity check of the file at `path`, opened read-write as the game opens it, so
// that a journal left by a kill is rolled back first; the error text when it cannot be read.
inline std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK) {
            while (sqlite3_step(check) == SQLITE_ROW) {
                result += reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            }
        }
        sqlite3_finalize(check);
    }
    if (result.empty()) result = sqlite3_errmsg(db);
    sqlite3_close(db);
    return result;
}

// For n = 1, 2, ...: `setUp` places the data, then a child process runs `action` and dies at
// its n-th write to a database file, until a child runs to its end. After each child the
// database at `path` must be sound and `state()` be `before` or `after`, and after the run
// that finished, `after`.
inline void expectWholeOrNothingAtEveryWrite(const std::string& path, const std::function<void()>& setUp,
                                             const std::function<void()>& action,
                                             const std::function<std::string()>& state, const std::string& before,
                                             const std::string& after) {
    int completedAt = 0;
    for (int n = 1; n <= 200 && completedAt == 0; ++n) {
        SCOPED_TRACE("killed at write " + std::to_string(n));
        setUp();
        ASSERT_EQ(state(), before) << "the state set up";
        const int code = VfsShim::runDyingAtWrite(n, action);
        ASSERT_TRUE(code == 0 || code == VfsShim::CRASH_EXIT_CODE) << "exit " << code;
        if (code == 0) completedAt = n;
        ASSERT_EQ(integrityOf(path), "ok");
        const std::string found = state();
        if (code == 0) {
            EXPECT_EQ(found, after);
        } else {
            EXPECT_TRUE(found == before || found == after) << found;
        }
    }
    EXPECT_GT(completedAt, 2) << "the action must have been killed in the middle of its writes";
}

}  // namespace testing_support
