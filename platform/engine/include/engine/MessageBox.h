#pragma once
// The platform's native message box (one button). Forwards to the backend installed in
// Services; with none installed the message is only logged.
#include <string>

namespace engine {

class MessageBoxBackend {
public:
    virtual ~MessageBoxBackend() = default;
    virtual void show(const std::string& msg, const std::string& title) = 0;
};

void MessageBox(const std::string& msg, const std::string& title);

}  // namespace engine
