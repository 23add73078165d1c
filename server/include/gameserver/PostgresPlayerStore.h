#pragma once
// Players in a PostgreSQL database, which several server processes can share behind one load
// balancer. A registration is one statement on a unique key, so two processes registering one
// uuid at once still make one player.
#include "gameserver/PlayerStore.h"

#include <memory>
#include <string>

namespace gameserver {

class PostgresPlayerStore final : public PlayerStore {
public:
    // `uri` is a libpq connection URI ("postgresql://user@host:port/database"). Connects once
    // and makes the table when missing; further connections, up to `connections`, are opened
    // as registrations come in together. Throws StoreError.
    explicit PostgresPlayerStore(const std::string& uri, int connections = 16);
    ~PostgresPlayerStore() override;
    PostgresPlayerStore(const PostgresPlayerStore&) = delete;
    PostgresPlayerStore& operator=(const PostgresPlayerStore&) = delete;

    std::int64_t registerPlayer(const PlayerRegistration& player) override;
    std::optional<std::int64_t> findPlayer(const std::string& uuid) override;
    std::int64_t playerCount() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// "postgresql://..." or "postgres://...": a database to reach rather than a file.
bool isPostgresUri(const std::string& text);
// The URI with any password in it replaced by "***", fit for a log.
std::string withoutPassword(const std::string& uri);

}  // namespace gameserver
