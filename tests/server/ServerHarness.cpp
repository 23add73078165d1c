/*
 * Runs a real game server inside the test process and talks to it over loopback in two ways. The
 * httplib helpers send well-formed requests and report a missing reply as a test failure, while
 * rawStatus and RawConnection write chosen bytes to a socket to test framing, timing and closing.
 * Log lines arrive through a callback and are kept under a mutex, to be read as a copy. For
 * several replies on one connection, bytes go through split, send, readUntilClosed and
 * parseReplies in that order.
 */
#include "ServerHarness.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace servertest {

TestServer::TestServer(const std::string& databasePath, gameserver::ServerSettings settings)
    : _ownStore(std::make_unique<gameserver::SqlitePlayerStore>(databasePath)), _store(_ownStore.get()) {
    start(std::move(settings));
}

// The store is borrowed: the caller keeps it alive for as long as this object exists.
TestServer::TestServer(gameserver::PlayerStore& store, gameserver::ServerSettings settings) : _store(&store) {
    start(std::move(settings));
}

// Port, threads and log are overwritten whatever the caller set; the other settings pass through.
// Port 0 lets the system pick a free port, which start() returns, so servers can run side by side.
void TestServer::start(gameserver::ServerSettings settings) {
    settings.port = 0;
    settings.threads = 32;
    settings.log = [this](std::string_view line) {
        std::lock_guard<std::mutex> lock(_logMutex);
        _log.emplace_back(line);
    };
    _server = std::make_unique<gameserver::GameServer>(*_store, std::move(settings));
    _port = _server->start();
    if (_port <= 0) throw std::runtime_error("test server did not start");
}

TestServer::~TestServer() { stop(); }

// Runs again from the destructor after a test has called it, so stopping twice has to be harmless.
void TestServer::stop() { _server->stop(); }

std::vector<std::string> TestServer::logLines() const {
    std::lock_guard<std::mutex> lock(_logMutex);
    return _log;
}

std::unique_ptr<httplib::Client> client(int port) {
    auto http = std::make_unique<httplib::Client>("127.0.0.1", port);
    http->set_keep_alive(true);
    http->set_tcp_nodelay(true);
    http->set_connection_timeout(1, 0);
    http->set_read_timeout(1, 500000);
    http->set_write_timeout(1, 0);
    return http;
}

// The values go in unescaped, so a test can send malformed ones but must encode "&" or "%" itself.
std::string registrationBody(const std::string& uuid, const std::string& version, const std::string& os,
                             const std::string& lang) {
    return "uuid=" + uuid + "&version=" + version + "&os=" + os + "&lang=" + lang;
}

// Failures are recorded without ending the test: no reply gives "", and a status other than 200
// still returns the body.
std::string post(httplib::Client& http, const std::string& path, const std::string& body,
                 const std::string& contentType) {
    httplib::Result result = http.Post(path.c_str(), body, contentType.c_str());
    if (!result) {
        ADD_FAILURE() << "no reply to POST " << path << ": " << httplib::to_string(result.error());
        return "";
    }
    EXPECT_EQ(result->status, 200) << "POST " << path << " " << body;
    return result->body;
}

std::string registerPlayer(httplib::Client& http, const std::string& uuid) {
    return post(http, "/api/create_player.php", registrationBody(uuid));
}

int rawStatus(int port, const std::string& request) {
    int sock = connectLoopback(port);
    if (sock < 0) return -1;
    int status = -1;
    if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        // Only the status line matters; the rest of the reply is left unread.
        std::string reply;
        pollfd ready{sock, POLLIN, 0};
        // The 1500 ms apply to each wait, not to the whole reply.
        while (reply.find("\r\n") == std::string::npos && ::poll(&ready, 1, 1500) == 1) {
            char buffer[512];
            ssize_t n = ::recv(sock, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<std::size_t>(n));
        }
        int parsed = 0;
        if (std::sscanf(reply.c_str(), "HTTP/1.%*d %d", &parsed) == 1) status = parsed;
    }
    ::close(sock);
    return status;
}

RawConnection::RawConnection(int port) {
    _sock = connectLoopback(port);
    if (_sock < 0) return;
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(_sock, reinterpret_cast<sockaddr*>(&local), &length) == 0) _localPort = ntohs(local.sin_port);
}

RawConnection::~RawConnection() { close(); }

void RawConnection::close() {
    if (_sock >= 0) ::close(_sock);
    // Resetting to -1 keeps the destructor from closing a descriptor number that may since belong
    // to another socket.
    _sock = -1;
}

bool RawConnection::send(const std::vector<std::string>& pieces, int pauseMs) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0 && pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        const std::string& piece = pieces[i];
        if (::send(_sock, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) {
            return false;
        }
    }
    return true;
}

bool RawConnection::replyWaiting(int timeoutMs) {
    pollfd ready{_sock, POLLIN, 0};
    // A connection closed by the server also counts as ready, not only one with bytes to read.
    return ::poll(&ready, 1, timeoutMs) == 1;
}

// Ends when the peer closes or the connection fails, which sets closed, or when nothing arrives
// for quietMs, which leaves it false.
std::string RawConnection::readUntilClosed(int quietMs, bool& closed) {
    std::string received;
    closed = false;
    pollfd ready{_sock, POLLIN, 0};
    while (::poll(&ready, 1, quietMs) == 1) {
        char buffer[4096];
        ssize_t n = ::recv(_sock, buffer, sizeof buffer, 0);
        if (n <= 0) {
            closed = true;
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    return received;
}

std::vector<std::string> split(const std::string& bytes, std::vector<std::size_t> offsets) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t offset : offsets) {
        // Offsets that are repeated, out of order or past the end are skipped, so no piece is
        // empty unless bytes is: "abcdef" with {2, 2, 4, 9} gives "ab", "cd", "ef".
        if (offset <= start || offset >= bytes.size()) continue;
        pieces.push_back(bytes.substr(start, offset - start));
        start = offset;
    }
    pieces.push_back(bytes.substr(start));
    return pieces;
}

std::vector<RawReply> parseReplies(const std::string& bytes) {
    std::vector<RawReply> replies;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find("\r\n\r\n", at);
        if (end == std::string::npos) break;
        RawReply reply;
        reply.headers = bytes.substr(at, end - at);
        if (std::sscanf(reply.headers.c_str(), "HTTP/1.%*d %d", &reply.status) != 1) break;
        std::size_t length = 0;
        std::string lower = reply.headers;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t field = lower.find("\r\ncontent-length:");
        // 17 is the length of the searched text, line break included. Without the header the body
        // counts as empty.
        if (field != std::string::npos) length = std::strtoul(lower.c_str() + field + 17, nullptr, 10);
        at = end + 4;
        reply.body = bytes.substr(at, length);
        at += length;
        replies.push_back(std::move(reply));
    }
    return replies;
}

}  // namespace servertest
