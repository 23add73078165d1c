/*
 * Answers POSTs on the server's threads while the test sets replies and reads back what was sent.
 * Both sides meet in _replies and _bodies, which _mutex guards. The constructor registers a
 * handler for each path before it starts listening, and the destructor stops the server and then
 * waits for its thread.
 */
#include "StubHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackHttp.h"

namespace testing_support {

StubHttpServer::StubHttpServer(std::initializer_list<std::string> paths) {
    for (const std::string& path : paths) {
        // Indexing alone creates the entry, with the default reply.
        _replies[path];
        // The path is captured by value, as the handler outlives the loop and its list.
        _server.Post(path, [this, path](const httplib::Request& request, httplib::Response& response) {
            Reply reply;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                // Stored before any delay, so count() already includes a request whose reply is
                // still held back.
                _bodies[path].push_back(request.body);
                reply = _replies[path];
            }
            // Outside the lock, so that a slow reply holds up no other request or check.
            if (reply.delay.count() > 0) std::this_thread::sleep_for(reply.delay);
            response.status = reply.status;
            response.set_content(reply.body, reply.contentType);
        });
    }
    _port = listenOnLoopback(_server, _thread);
}

StubHttpServer::~StubHttpServer() {
    // Has to come before join(): the thread sits in the accept loop until the server is stopped.
    _server.stop();
    _thread.join();
}

void StubHttpServer::answer(const std::string& path, const std::string& body, int status,
                            const std::string& contentType, std::chrono::milliseconds delay) {
    std::lock_guard<std::mutex> lock(_mutex);
    _replies[path] = Reply{body, status, contentType, delay};
}

// Indexing adds an empty entry for a path not seen yet, which gives 0.
int StubHttpServer::count(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    return static_cast<int>(_bodies[path].size());
}

std::vector<std::string> StubHttpServer::bodies(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _bodies[path];
}

std::string StubHttpServer::lastBody(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    const auto& sent = _bodies[path];
    return sent.empty() ? std::string() : sent.back();
}

std::string StubHttpServer::base() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

int unusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address asks for port 0, so the system picks a free port, and getsockname() reads
    // back which.
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

}  // namespace testing_support
