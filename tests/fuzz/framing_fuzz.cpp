// The game server's request framing over a real socket: any bytes a client sends get
// answers that are whole HTTP/1.1 status lines with codes the server uses, or silence and a
// close, and the server keeps serving the next client.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "Sockets.h"
#include "gameserver/GameServer.h"
#include "gameserver/PlayerStore.h"

namespace {

// Registrations in memory: the framing is under test, not the storage.
class MemoryStore : public gameserver::PlayerStore {
public:
    std::int64_t registerPlayer(const gameserver::PlayerRegistration&) override { return ++last; }
    std::optional<std::int64_t> findPlayer(const std::string&) override { return std::nullopt; }
    std::int64_t playerCount() override { return last; }

private:
    std::int64_t last = 0;
};

MemoryStore store;
std::unique_ptr<gameserver::GameServer> server;
int port = 0;

int connectToServer() {
    const int fd = servertest::connectLoopback(port);
    FUZZ_CHECK(fd >= 0);
    return fd;
}

// Everything the server sends until it closes (or a second of silence).
std::string readAll(int fd) {
    std::string received;
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) break;
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        received.append(buffer, static_cast<size_t>(n));
    }
    return received;
}

bool isKnownStatus(int code) {
    switch (code) {
        case 100: case 200: case 400: case 404: case 405: case 408: case 411: case 413: case 414:
        case 415: case 431: case 500: case 501: case 503: case 505:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gameserver::ServerSettings settings;
    settings.port = 0;
    settings.threads = 2;
    settings.ioThreads = 2;
    settings.headDeadline = std::chrono::milliseconds(500);
    settings.idleDeadline = std::chrono::milliseconds(200);
    settings.clock = [] { return std::int64_t{1700000000}; };
    server = std::make_unique<gameserver::GameServer>(store, settings);
    port = server->start();
    FUZZ_CHECK(port > 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int fd = connectToServer();
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the server may close on a refused head before reading the rest
        sent += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    const std::string reply = readAll(fd);
    close(fd);

    // Every status line the server wrote names a code it uses.
    for (size_t at = reply.find("HTTP/1.1 "); at != std::string::npos; at = reply.find("HTTP/1.1 ", at + 1)) {
        if (at != 0 && reply.compare(at - 2, 2, "\r\n") != 0) continue;  // inside a body
        FUZZ_CHECK(at + 12 <= reply.size());
        FUZZ_CHECK(isKnownStatus(std::stoi(reply.substr(at + 9, 3))));
    }
    if (!reply.empty()) FUZZ_CHECK(reply.rfind("HTTP/1.1 ", 0) == 0);

    // The next client is still served.
    const int probe = connectToServer();
    const std::string request = "POST /api/get_date.php HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    FUZZ_CHECK(send(probe, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()));
    const std::string answer = readAll(probe);
    close(probe);
    FUZZ_CHECK(answer.rfind("HTTP/1.1 200", 0) == 0);
    return 0;
}
