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

}  // namespace gameserver
