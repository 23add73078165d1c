#pragma once
// Players in one SQLite file (WAL mode, every commit synced). Concurrent registrations are
// committed together in one transaction, so that many clients share each sync of the log.
#include "gameserver/PlayerStore.h"

#include <memory>
#include <string>
#include <vector>

namespace gameserver {

class SqlitePlayerStore final : public PlayerStore {
public:
    // Opens or creates the file and its table. Throws StoreError.
    explicit SqlitePlayerStore(const std::string& path, int busyTimeoutMs = 5000);
    ~SqlitePlayerStore() override;
    SqlitePlayerStore(const SqlitePlayerStore&) = delete;
    SqlitePlayerStore& operator=(const SqlitePlayerStore&) = delete;

    std::int64_t registerPlayer(const PlayerRegistration& player) override;
    std::optional<std::int64_t> findPlayer(const std::string& uuid) override;
    std::int64_t playerCount() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Throws StoreError naming the file and why when this process may not write the database: the
// file itself (when it is there), its folder (SQLite makes its log and shared index beside it)
// and a log, index or journal already there. SQLite would open such a database for reading only
// and leave behind a log and an index with the file's own modes, which a later start could not
// write either.
void checkWritable(const std::string& path);

// The files of a SQLite database (the file, its log, shared index and journal) missing when this
// is made. removeMade() removes those of them that exist by then, so that a start that fails
// leaves the folder as it found it; nothing that was already there is touched.
class NewDatabaseFiles {
public:
    explicit NewDatabaseFiles(const std::string& path);
    void removeMade() const;

private:
    std::vector<std::string> _missing;
};

// Keeps a second server process off a database file: an exclusive flock on it, which SQLite's
// own (POSIX) locks do not meet, held while this lives. Makes the file (empty) when it is
// missing. Throws StoreError when another process holds it. Closing any descriptor of the file
// drops the POSIX locks SQLite holds on it in this process, so the lock must outlive the store:
// release it after closing the store.
class DatabaseLock {
public:
    explicit DatabaseLock(const std::string& path);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

private:
    int _fd = -1;
};

}  // namespace gameserver
