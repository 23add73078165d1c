#pragma once
// A game server on a free loopback port over a SQLite file, and the client side of the tests.
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"
#include "RandomUuid.h"

#include <httplib.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace servertest {

constexpr const char* kFormType = "application/x-www-form-urlencoded";

class TestServer {
public:
    explicit TestServer(const std::string& databasePath, gameserver::ServerSettings settings = {});
    // Serves from the given store instead of a SQLite file.
    TestServer(gameserver::PlayerStore& store, gameserver::ServerSettings settings);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const { return _port; }
    gameserver::GameServer& server() { return *_server; }
    gameserver::PlayerStore& store() { return *_store; }
    std::vector<std::string> logLines() const;
    // Stops serving, so that the log is complete.
    void stop();

private:
    void start(gameserver::ServerSettings settings);

    std::unique_ptr<gameserver::SqlitePlayerStore> _ownStore;
    gameserver::PlayerStore* _store = nullptr;
    std::unique_ptr<gameserver::GameServer> _server;
    int _port = -1;
    mutable std::mutex _logMutex;
    std::vector<std::string> _log;
};

// A client with short time-outs, keeping its connection alive.
std::unique_ptr<httplib::Client> client(int port);

// The body exactly as the game writes it: fields in this order, values as they are.
std::string registrationBody(const std::string& uuid, const std::string& version = "1.0.0",
                             const std::string& os = "Android", const std::string& lang = "ja");

// POSTs and returns the body of a 200 reply; fails the test on any other outcome.
std::string post(httplib::Client& http, const std::string& path, const std::string& body,
                 const std::string& contentType = kFormType);
std::string registerPlayer(httplib::Client& http, const std::string& uuid);

// Sends bytes as they are and returns the status of the reply, or -1 when none came.
int rawStatus(int port, const std::string& request);

// A client socket that writes exactly the bytes it is given, as a hostile client would.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return _sock >= 0; }
    int localPort() const { return _localPort; }
    // Each piece in a write of its own, a short pause between them. False when a write fails.
    bool send(const std::vector<std::string>& pieces, int pauseMs = 15);
    bool send(const std::string& bytes) { return send(std::vector<std::string>{bytes}); }
    // Whether bytes (or the end) arrive within the time.
    bool replyWaiting(int timeoutMs);
    // Everything that arrives until the server closes, or until nothing has come for
    // `quietMs`. `closed` tells which.
    std::string readUntilClosed(int quietMs, bool& closed);
    void close();

private:
    int _sock = -1;
    int _localPort = 0;
};

// Cuts bytes into pieces at the given offsets (those past the end are ignored).
std::vector<std::string> split(const std::string& bytes, std::vector<std::size_t> offsets);

struct RawReply {
    int status = 0;
    std::string headers;  // as sent, lines joined by CRLF
    std::string body;
};
// The replies in a stream of bytes, in order; framing by Content-Length.
std::vector<RawReply> parseReplies(const std::string& bytes);

}  // namespace servertest
