#pragma once
// Reading the game server's replies: ASCII blanks around a reply are ignored; a usable reply
// is then a plain decimal number; the error codes and every other body turn into a message
// for the player. `body` keeps the reply as it came (the number reads past the blanks).
#include <functional>
#include <map>
#include <string>

#include "Response.h"

namespace engine {
class HttpResponse;
}

namespace Qel {

class WebUtils {
public:
    WebUtils() = delete;

    static const std::map<std::string, std::string> _errors;  // error code -> message
    static const std::string CONNECTION_ERROR_MESSAGE;
    static const std::string EMPTY_RESPONSE_MESSAGE;  // E0000, also for any unusable body

    static Response parseResponse(engine::HttpResponse* reply);

    // Sends one POST to the server (no headers of its own) and hands its parsed reply to
    // `onReply` on the main thread; the request goes once its reply has been handled.
    static void post(const std::string& url, const std::string& body,
                     std::function<void(const Response&)> onReply);

    // Percent-encodes a form value (letters, digits and "-._~" stay as they are).
    static std::string encodeFormValue(const std::string& value);
};

}  // namespace Qel
