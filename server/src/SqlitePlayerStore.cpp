#include "gameserver/SqlitePlayerStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace gameserver {

namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS players ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uuid TEXT NOT NULL UNIQUE,"
    " version TEXT NOT NULL,"
    " os TEXT NOT NULL,"
    " lang TEXT NOT NULL,"
    " registered_at INTEGER NOT NULL)";

// The columns of the table above, by which a table players of another program is told apart.
const char* const kColumns[] = {"id", "uuid", "version", "os", "lang", "registered_at"};

// Refuses, before anything in the file is changed, a table players that some other program
// made: its rows are not players of the game's.
void checkPlayersTable(SQLite::Database& db, const std::string& path) {
    std::vector<std::string> columns;
    SQLite::Statement info(db, "SELECT name FROM pragma_table_info('players')");
    while (info.executeStep()) columns.push_back(info.getColumn(0).getString());
    if (columns.empty()) return;  // none yet: the store makes it
    for (const char* column : kColumns) {
        if (std::find(columns.begin(), columns.end(), column) == columns.end()) {
            throw StoreError("cannot use the player database " + path +
                             ": its table players is not the game server's (it has no column " + column + ")");
        }
    }
}

// A batch never grows past this, so one slow commit cannot hold an unbounded crowd.
constexpr std::size_t kMaxBatch = 256;

// Pages added to the log after which they are copied back into the database file (SQLite's
// own default interval).
constexpr int kCheckpointPages = 1000;
// Beyond this the writer is held for a moment so that a checkpoint reaches the end of the log
// and the log starts again from its beginning; otherwise it would grow for as long as the load
// lasts.
constexpr int kRestartPages = 10 * kCheckpointPages;

// Copies the log back into the database file on a connection and thread of its own. SQLite
// would otherwise do it inside the commit that crosses the interval, and keep that batch
// waiting for it.
class Checkpointer {
public:
    // `writer` guards the writing connection.
    Checkpointer(const std::string& path, int busyTimeoutMs, std::mutex& writer)
        : _db(path, SQLite::OPEN_READWRITE, busyTimeoutMs), _writer(writer), _thread([this] { run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _stopping = true;
        }
        _wake.notify_one();
        _thread.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // The writing connection's log hook: runs after each commit with the pages in the log.
    static int afterCommit(void* self, sqlite3*, const char*, int pages) {
        static_cast<Checkpointer*>(self)->committed(pages);
        return SQLITE_OK;
    }

private:
    void committed(int pages) {
        std::lock_guard<std::mutex> lock(_mutex);
        // Under steady load a passive checkpoint never catches up with the end of the log, so
        // the log is not restarted and its size alone would ask for a checkpoint every time.
        if (pages < _copiedUpTo) _copiedUpTo = 0;  // the writer restarted the log
        if (pages - _copiedUpTo < kCheckpointPages || _due) return;
        _due = true;
        _wake.notify_one();
    }

    void run() {
        std::unique_lock<std::mutex> lock(_mutex);
        while (true) {
            _wake.wait(lock, [this] { return _due || _stopping; });
            if (_stopping) return;
            lock.unlock();
            int copied = -1;
            int logged = checkpoint(copied);
            if (logged >= kRestartPages) {
                std::lock_guard<std::mutex> holdWriter(_writer);
                checkpoint(copied);
            }
            lock.lock();
            if (copied >= 0) _copiedUpTo = copied;
            _due = false;
        }
    }

    // Passive: never waits for the writer; what it misses, the next round copies. Returns the
    // pages in the log and sets those copied, or -1 on failure (retried at the next round).
    int checkpoint(int& copied) {
        try {
            SQLite::Statement statement(_db, "PRAGMA wal_checkpoint(PASSIVE)");
            if (!statement.executeStep()) return -1;
            copied = statement.getColumn(2).getInt();
            return statement.getColumn(1).getInt();
        } catch (const SQLite::Exception&) {
            return -1;
        }
    }

    SQLite::Database _db;
    std::mutex& _writer;
    std::mutex _mutex;
    std::condition_variable _wake;
    int _copiedUpTo = 0;  // pages of the log already in the database file
    bool _due = false;
    bool _stopping = false;
    std::thread _thread;  // last: starts once the rest is ready
};

struct PendingRegistration {
    const PlayerRegistration* player = nullptr;
    std::int64_t id = 0;
    std::string error;
    bool done = false;
};

}  // namespace

struct SqlitePlayerStore::Impl {
    // Guards the connection and its statements.
    std::mutex dbMutex;
    SQLite::Database db;
    Checkpointer checkpointer;
    SQLite::Statement insert;
    SQLite::Statement selectId;
    SQLite::Statement count;

    // Group commit: whoever finds no commit running takes every waiting registration
    // (its own among them) into one transaction; the others wait for their result.
    std::mutex queueMutex;
    std::condition_variable queueDone;
    std::vector<PendingRegistration*> queue;
    bool committing = false;

    Impl(const std::string& path, int busyTimeoutMs)
        : db(open(path, busyTimeoutMs)),
          checkpointer(path, busyTimeoutMs, dbMutex),
          insert(db,
                 "INSERT INTO players (uuid, version, os, lang, registered_at) "
                 "VALUES (?, ?, ?, ?, ?) ON CONFLICT (uuid) DO NOTHING"),
          selectId(db, "SELECT id FROM players WHERE uuid = ?"),
          count(db, "SELECT COUNT(*) FROM players") {
        // Replaces SQLite's automatic checkpoints.
        sqlite3_wal_hook(db.getHandle(), &Checkpointer::afterCommit, &checkpointer);
    }

    ~Impl() { sqlite3_wal_hook(db.getHandle(), nullptr, nullptr); }

    static SQLite::Database open(const std::string& path, int busyTimeoutMs) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, busyTimeoutMs);
        checkPlayersTable(db, path);
        std::string mode = db.execAndGet("PRAGMA journal_mode = WAL").getString();
        if (mode != "wal") throw StoreError("the database refuses WAL mode (journal mode " + mode + ")");
        // A reply promises that the id survives, so every commit reaches the disk.
        db.exec("PRAGMA synchronous = FULL");
        db.exec(kSchema);
        // SQLite opens a file it may not write read-only and says so only at the first write:
        // a write transaction rolled back finds it out now rather than at the first player.
        try {
            SQLite::Transaction check(db, SQLite::TransactionBehavior::IMMEDIATE);
            db.exec("INSERT INTO players (uuid, version, os, lang, registered_at) VALUES ('-', '', '', '', 0) "
                    "ON CONFLICT (uuid) DO NOTHING");
        } catch (const SQLite::Exception& e) {
            throw StoreError("cannot write the player database " + path + ": " + e.what());
        }
        return db;
    }

    std::int64_t idOf(const std::string& uuid, bool& found) {
        selectId.tryReset();
        selectId.clearBindings();
        selectId.bind(1, uuid);
        found = selectId.executeStep();
        std::int64_t id = found ? selectId.getColumn(0).getInt64() : 0;
        selectId.tryReset();
        return id;
    }

    void commit(const std::vector<PendingRegistration*>& batch) {
        std::lock_guard<std::mutex> lock(dbMutex);
        try {
            SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
            for (PendingRegistration* pending : batch) {
                const PlayerRegistration& p = *pending->player;
                bool found = false;
                pending->id = idOf(p.uuid, found);
                if (found) continue;  // looked up first: a conflicting insert would use up an id
                insert.tryReset();
                insert.clearBindings();
                insert.bind(1, p.uuid);
                insert.bind(2, p.version);
                insert.bind(3, p.os);
                insert.bind(4, p.lang);
                insert.bind(5, static_cast<int64_t>(p.registeredAt));
                insert.exec();
                pending->id = idOf(p.uuid, found);
                if (!found) throw StoreError("registered player not found again");
            }
            transaction.commit();
        } catch (const std::exception& e) {
            // The whole transaction is rolled back: nobody in the batch got an id.
            for (PendingRegistration* pending : batch) pending->error = e.what();
        }
    }
};

SqlitePlayerStore::SqlitePlayerStore(const std::string& path, int busyTimeoutMs) {
    checkWritable(path);
    try {
        _impl = std::make_unique<Impl>(path, busyTimeoutMs);
    } catch (const StoreError&) {
        throw;
    } catch (const std::exception& e) {
        throw StoreError("cannot open player database " + path + ": " + e.what());
    }
}

SqlitePlayerStore::~SqlitePlayerStore() = default;

std::int64_t SqlitePlayerStore::registerPlayer(const PlayerRegistration& player) {
    PendingRegistration mine;
    mine.player = &player;
    std::unique_lock<std::mutex> lock(_impl->queueMutex);
    _impl->queue.push_back(&mine);
    while (!mine.done) {
        if (_impl->committing) {
            _impl->queueDone.wait(lock);
            continue;
        }
        _impl->committing = true;
        std::vector<PendingRegistration*> batch;
        if (_impl->queue.size() <= kMaxBatch) {
            batch.swap(_impl->queue);
        } else {
            batch.assign(_impl->queue.begin(), _impl->queue.begin() + kMaxBatch);
            _impl->queue.erase(_impl->queue.begin(), _impl->queue.begin() + kMaxBatch);
        }
        lock.unlock();
        _impl->commit(batch);
        lock.lock();
        for (PendingRegistration* pending : batch) pending->done = true;
        _impl->committing = false;
        _impl->queueDone.notify_all();
    }
    if (!mine.error.empty()) throw StoreError(mine.error);
    return mine.id;
}

std::optional<std::int64_t> SqlitePlayerStore::findPlayer(const std::string& uuid) {
    std::lock_guard<std::mutex> lock(_impl->dbMutex);
    try {
        bool found = false;
        std::int64_t id = _impl->idOf(uuid, found);
        if (!found) return std::nullopt;
        return id;
    } catch (const SQLite::Exception& e) {
        throw StoreError(e.what());
    }
}

namespace {

const char* const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

bool exists(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0; }

}  // namespace

void checkWritable(const std::string& path) {
    auto refuse = [&path](const std::string& what, int error) {
        throw StoreError("cannot write the player database " + path + ": " + (what.empty() ? "" : what + ": ") +
                         std::strerror(error));
    };
    if (exists(path)) {
        if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) refuse("", errno);
    } else if (errno != ENOENT) {
        refuse("", errno);
    }
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) refuse("its folder " + folder, errno);
    for (const char* suffix : kCompanionSuffixes) {
        const std::string companion = path + suffix;
        if (exists(companion) && ::faccessat(AT_FDCWD, companion.c_str(), W_OK, AT_EACCESS) != 0) {
            refuse(companion, errno);
        }
    }
}

NewDatabaseFiles::NewDatabaseFiles(const std::string& path) {
    if (!exists(path)) _missing.push_back(path);
    for (const char* suffix : kCompanionSuffixes) {
        if (!exists(path + suffix)) _missing.push_back(path + suffix);
    }
}

void NewDatabaseFiles::removeMade() const {
    for (const std::string& file : _missing) ::unlink(file.c_str());
}

DatabaseLock::DatabaseLock(const std::string& path) {
    // Another server that made the file and failed may remove it between our open and our lock:
    // a lock on a removed file keeps nobody off, so the file is opened again until the lock is on
    // the one the path names.
    for (int attempt = 0; attempt < 10; ++attempt) {
        _fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (_fd < 0) throw StoreError("cannot open player database " + path + ": " + std::strerror(errno));
        if (::flock(_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(_fd);
            if (error == EWOULDBLOCK) {
                throw StoreError("the player database " + path + " is in use by another game_server process");
            }
            throw StoreError("cannot lock player database " + path + ": " + std::strerror(error));
        }
        struct stat locked {}, named {};
        if (::fstat(_fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            return;
        }
        ::close(_fd);
    }
    throw StoreError("cannot lock player database " + path + ": the file keeps being replaced");
}

DatabaseLock::~DatabaseLock() { ::close(_fd); }

std::int64_t SqlitePlayerStore::playerCount() {
    std::lock_guard<std::mutex> lock(_impl->dbMutex);
    try {
        _impl->count.tryReset();
        _impl->count.executeStep();
        std::int64_t n = _impl->count.getColumn(0).getInt64();
        _impl->count.tryReset();
        return n;
    } catch (const SQLite::Exception& e) {
        throw StoreError(e.what());
    }
}

}  // namespace gameserver
