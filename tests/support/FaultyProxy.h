#pragma once
// A proxy on a free loopback port between the game and its server that, per case, passes
// replies through or answers badly: an empty body, an error code, an HTML page with 200 or
// 500, ten megabytes, nothing at all on a connection held open, a reset in the middle of the
// body, or the real reply late. Each connection carries one request (the proxy closes it).
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class FaultyProxy {
public:
    enum class Fault { PASS, EMPTY, NEGATIVE_CODE, HTML_200, HTML_500, HUGE_BODY, HOLD_OPEN, RESET_MID_BODY, LATE };
    static constexpr const char* NEGATIVE_CODE_BODY = "-3";
    static constexpr size_t HUGE_BODY_SIZE = 10 * 1024 * 1024;

    explicit FaultyProxy(int upstreamPort);
    ~FaultyProxy();
    FaultyProxy(const FaultyProxy&) = delete;
    FaultyProxy& operator=(const FaultyProxy&) = delete;

    // Applies to requests that arrive from now on; `late` is the delay of Fault::LATE.
    void set(Fault fault, std::chrono::milliseconds late = std::chrono::milliseconds(0));
    int requests() const { return _requests; }
    int port() const { return _port; }
    std::string base() const;  // "http://127.0.0.1:PORT/"

private:
    void acceptLoop();
    void serve(int client);
    bool waitOrStop(std::chrono::milliseconds time);  // false when stopping
    std::string forward(const std::string& path, const std::string& body);

    int _upstreamPort;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _requests{0};
    std::mutex _mutex;
    Fault _fault = Fault::PASS;
    std::chrono::milliseconds _late{0};
    std::thread _acceptor;
    std::vector<std::thread> _connections;  // under _mutex
};

}  // namespace testing_support
