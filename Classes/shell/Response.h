#pragma once
// A parsed reply of the game server.
#include <string>

namespace Qel {

struct Response {
    int is_success = 0;           // 1: the reply is usable
    std::string body;             // the reply text, or the transport's error text
    std::string message;          // what to show the player when the reply is not usable
    int is_connection_error = 0;  // 1: no reply at all, or the transport failed
};

}  // namespace Qel
