#pragma once
// The game's web API over HTTP: "POST /api/create_player.php", "POST /api/get_date.php" and
// the pages "/support.html", "/rule.html", "/credit.html". Reply codes: see server/README.md.
#include "gameserver/PlayerStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gameserver {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8720;   // 0 picks a free port
    int threads = 128; // each open connection holds one worker while it lasts
    bool maintenance = false;
    // Maintenance is also on while this file exists; checked at every request. Empty: none.
    std::string maintenanceFile;
    // Unix time in whole seconds; empty means the system clock.
    std::function<std::int64_t()> clock;
    // Receives one line (without newline) per request; calls never overlap. Empty: no log.
    std::function<void(std::string_view)> log;
};

class GameServer {
public:
    // The store must outlive the server.
    GameServer(PlayerStore& store, ServerSettings settings);
    ~GameServer();  // stops
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds and serves on threads of its own; returns the bound port once connections are
    // accepted, or -1 when the address cannot be bound. Call once.
    int start();
    // Returns when every worker has finished; a client holding an idle keep-alive connection
    // delays this by up to the keep-alive time-out (2 s).
    void stop();

    void setMaintenance(bool on);
    bool inMaintenance() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace gameserver
