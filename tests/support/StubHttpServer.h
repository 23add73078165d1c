#pragma once
// A cpp-httplib server on a free loopback port answering POSTs to the paths it was made
// with by the reply each test sets, and remembering the bodies it was sent.
#include <httplib.h>

#include <chrono>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class StubHttpServer {
public:
    // Paths other than these get the server's 404.
    explicit StubHttpServer(std::initializer_list<std::string> paths);
    ~StubHttpServer();
    StubHttpServer(const StubHttpServer&) = delete;
    StubHttpServer& operator=(const StubHttpServer&) = delete;

    // Until answered, a path replies "1" with 200 as text/plain.
    void answer(const std::string& path, const std::string& body, int status = 200,
                const std::string& contentType = "text/plain",
                std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // Requests to `path` so far, their bodies in order, and the last one ("" before any).
    int count(const std::string& path);
    std::vector<std::string> bodies(const std::string& path);
    std::string lastBody(const std::string& path);

    int port() const { return _port; }
    // "http://127.0.0.1:PORT/"
    std::string base() const;

private:
    struct Reply {
        std::string body = "1";
        int status = 200;
        std::string contentType = "text/plain";
        std::chrono::milliseconds delay{0};
    };
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::map<std::string, Reply> _replies;
    std::map<std::string, std::vector<std::string>> _bodies;
};

// A loopback port nothing listens on: connections to it are refused at once.
int unusedLoopbackPort();

}  // namespace testing_support
