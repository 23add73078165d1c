#include "ServerHarness.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

namespace servertest {

TestServer::TestServer(const std::string& databasePath, gameserver::ServerSettings settings)
    : _ownStore(std::make_unique<gameserver::SqlitePlayerStore>(databasePath)), _store(_ownStore.get()) {
    start(std::move(settings));
}

TestServer::TestServer(gameserver::PlayerStore& store, gameserver::ServerSettings settings) : _store(&store) {
    start(std::move(settings));
}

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

std::string registrationBody(const std::string& uuid, const std::string& version, const std::string& os,
                             const std::string& lang) {
    return "uuid=" + uuid + "&version=" + version + "&os=" + os + "&lang=" + lang;
}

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
    int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int status = -1;
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(sock, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        // Only the status line matters; the rest of the reply is left unread.
        std::string reply;
        pollfd ready{sock, POLLIN, 0};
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

}  // namespace servertest
