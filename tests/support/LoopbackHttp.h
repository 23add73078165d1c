#pragma once
// Starts a cpp-httplib server on a free loopback port in a thread of its own, and waits until
// its accept loop runs: a stop() that came before the loop started would be lost and the
// thread would then serve for ever.
#include <httplib.h>

#include <chrono>
#include <thread>

namespace testing_support {

// Returns the port; the caller stops the server and joins the thread.
inline int listenOnLoopback(httplib::Server& server, std::thread& thread) {
    const int port = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

}  // namespace testing_support
