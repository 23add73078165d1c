#pragma once
// The game's web API over HTTP: "POST /api/create_player.php", "POST /api/get_date.php" and
// the pages "/support.html", "/rule.html", "/credit.html". Reply codes: see server/README.md.
#include "gameserver/PlayerStore.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace gameserver {

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8720;   // 0 picks a free port
    // A socket already listening (listenOn), which start() takes over instead of binding
    // host and port itself. -1: none.
    int listenFd = -1;
    // Registrations handed to the store at once; the store may block (a disk sync, a round
    // trip to the database), so these run beside the connections, not on them.
    int threads = 128;
    // Threads that serve the connections; 0: one per hardware thread, at most 4.
    int ioThreads = 0;
    bool maintenance = false;
    // Maintenance is also on while this file exists; looked at four times a second. Empty: none.
    std::string maintenanceFile;
    // A request's whole head must arrive within this time, counted from the connection (the
    // first request) or from its first byte (the next ones on a kept-alive connection).
    std::chrono::milliseconds headDeadline{10000};
    // A kept-alive connection waiting for its next request is closed after this time.
    std::chrono::milliseconds idleDeadline{5000};
    // Unix time in whole seconds; empty means the system clock.
    std::function<std::int64_t()> clock;
    // Receives one line (without newline) per request as it is answered; calls never overlap.
    // Empty: none.
    std::function<void(std::string_view)> log;
    // Where the same lines go in batches, each ended by a newline: written by a thread of the
    // server's own at least every 100 ms and at stop, so that no request waits for the write.
    // -1: none.
    int logFd = -1;
};

class GameServer {
public:
    // The store must outlive the server.
    GameServer(PlayerStore& store, ServerSettings settings);
    ~GameServer();  // stops
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds (or takes settings.listenFd) and serves on threads of its own; returns the bound
    // port once connections are accepted, or -1 when the address cannot be bound (startError()
    // says why). Call once.
    int start();
    // Why start() could not listen ("Address already in use", ...); empty after a good start.
    const std::string& startError() const;
    // Closes every connection waiting for a request and returns once the requests in progress
    // have been answered.
    void stop();

    void setMaintenance(bool on);
    bool inMaintenance() const;

    struct Impl;  // the connections' side reaches it too

private:
    std::shared_ptr<Impl> _impl;
};

// Binds host:port and listens, so that a program can hold its address before it opens its
// store: a start refused for its address has then touched nothing. Returns the socket for
// ServerSettings::listenFd, or -1 with the reason in `error` ("Address already in use", ...).
int listenOn(const std::string& host, int port, std::string& error);

// Raises this process's limit of open files to its hard limit, so that the server can hold as
// many connections as the system allows. Returns the limit now in force.
std::uint64_t raiseOpenFileLimit();

}  // namespace gameserver
