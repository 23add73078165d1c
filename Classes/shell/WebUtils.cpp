/*
 * Sends form posts to the game server and sorts each reply into a connection failure, a known
 * error code, a plain number or an unusable body. post() passes whatever comes back through
 * parseResponse(), so its callback also receives failures and has to look at the flags of the
 * Response.
 */
#include "WebUtils.h"

#include <cerrno>
#include <cstdlib>

#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace Qel {

// The keys are compared as text with the trimmed reply, so they must match the server's codes
// character for character.
const std::map<std::string, std::string> WebUtils::_errors = {
    {"-1", "プレイヤー登録に失敗しました\nエラーコード : E0001"},
    {"-2", "プレイヤー登録に失敗しました\nエラーコード : E0002"},
    {"-3", "プレイヤー登録に失敗しました\nエラーコード : E0003"},
    {"-4", "プレイヤー登録に失敗しました\nエラーコード : E0004"},
    {"-9999", "只今メンテナンス中です\n時間をあけて再度お試しください\nエラーコード : E9999"},
};
const std::string WebUtils::CONNECTION_ERROR_MESSAGE = "通信に失敗しました\n電波の良い場所で再度お試し下さい";
const std::string WebUtils::EMPTY_RESPONSE_MESSAGE = "プレイヤー登録に失敗しました\nエラーコード : E0000";

namespace {

// Many servers end a reply with a newline; blanks around it carry no meaning.
std::string trimmed(const std::string& text) {
    const char* const blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // A non-blank character exists here, so the second search succeeds too. For " 123\n" the
    // positions are 1 and 3, giving a length of 3.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Digits only, within the signed 64-bit range. A captive portal's page or a stray sign is
// not a reply of our server.
bool isPlainNumber(const std::string& body) {
    // The largest signed 64-bit value has 19 digits. The length test does not settle the range:
    // 9999999999999999999 also has 19 digits and is caught by ERANGE below.
    if (body.empty() || body.size() > 19) return false;
    for (char c : body) {
        if (c < '0' || c > '9') return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    std::strtoll(body.c_str(), nullptr, 10);
    return errno != ERANGE;
}

}  // namespace

Response WebUtils::parseResponse(engine::HttpResponse* reply) {
    Response response;
    if (!reply) {
        engine::log("null response");
        response.message = CONNECTION_ERROR_MESSAGE;
        response.is_connection_error = 1;
        return response;
    }
    if (!reply->isSucceed()) {
        engine::log("failed response");
        engine::log("error buffer : %s", reply->getErrorBuffer().c_str());
        // For a failed transfer the body holds the client's error text, not a server reply.
        response.body = reply->getErrorBuffer();
        response.message = CONNECTION_ERROR_MESSAGE;
        response.is_connection_error = 1;
        return response;
    }
    response.body = reply->getResponseDataString();
    const std::string value = trimmed(response.body);
    // Looked up before the number test: a code such as "-1" has a sign, so that test would refuse
    // it and the player would get the general message instead of its own.
    const auto error = _errors.find(value);
    if (error != _errors.end()) {
        response.message = error->second;
    } else if (isPlainNumber(value)) {
        response.is_success = 1;
    } else {
        response.message = EMPTY_RESPONSE_MESSAGE;
    }
    return response;
}

std::string WebUtils::encodeFormValue(const std::string& value) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string encoded;
    // Read as unsigned so that bytes from 0x80 up give table indexes 0 to 15. A space becomes %20,
    // and the UTF-8 bytes E3 81 82 become %E3%81%82.
    for (unsigned char c : value) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += HEX[c >> 4];
            encoded += HEX[c & 0x0f];
        }
    }
    return encoded;
}

void WebUtils::post(const std::string& url, const std::string& body, std::function<void(const Response&)> onReply) {
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback([onReply = std::move(onReply)](engine::HttpClient*, engine::HttpResponse* reply) {
        onReply(parseResponse(reply));
    });
    engine::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new; the request stays alive until its reply has been
    // handled.
    request->release();
}

}  // namespace Qel
