#pragma once
// Players in one SQLite file (WAL mode, every commit synced). Concurrent registrations are
// committed together in one transaction, so that many clients share each sync of the log.
#include "gameserver/PlayerStore.h"

#include <memory>
#include <string>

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

// Keeps a second server process off a database file: an exclusive flock on it, which SQLite's
// own (POSIX) locks do not meet, held while this lives. Throws StoreError when another process
// holds it. Closing any descriptor of the file drops the POSIX locks SQLite holds on it in this
// process, so the lock must outlive the store: take it after opening the store, release it
// after closing it.
class DatabaseLock {
public:
    explicit DatabaseLock(const std::string& path);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

private:
    int _fd;
};

}  // namespace gameserver
