// Reading the server's replies, the addresses, and form values.
#include <cstdlib>

#include "UrlParam.h"
#include "WebUtils.h"
#include "dao_support.h"
#include "engine/HttpClient.h"

namespace {

using data_tests::LogCapture;

// A reply as the engine's HTTP client hands it over.
class Reply {
public:
    // The response is built around the request, so the request comes first. The body is passed as
    // bytes with its exact length, so blanks and line ends arrive as written.
    Reply(bool succeed, const std::string& body, const std::string& error = "") {
        _request = new engine::HttpRequest();
        _response = new engine::HttpResponse(_request);
        _response->setSucceed(succeed);
        _response->setResponseData(std::vector<char>(body.begin(), body.end()));
        _response->setErrorBuffer(error);
    }
    // Gives back both objects in the reverse order of their creation. The pointer from get() is
    // therefore usable only while the Reply lives.
    ~Reply() {
        _response->release();
        _request->release();
    }
    engine::HttpResponse* get() const { return _response; }

private:
    engine::HttpRequest* _request;
    engine::HttpResponse* _response;
};

// A plain non-negative number that fits a signed 64-bit integer is a success, and -1 to -4 and
// -9999 have their own messages. Anything else is treated like an empty reply and shows E0000. The
// largest 64-bit value passes, while one more than that, 9223372036854775808, does not.
TEST(WebParse, RepliesByKind) {
    const std::string E0000 = "プレイヤー登録に失敗しました\nエラーコード : E0000";
    struct Case { std::string body; int success; std::string message; };
    const Case cases[] = {
        {"42", 1, ""},
        {"0", 1, ""},
        {"1700000000", 1, ""},
        {"9223372036854775807", 1, ""},
        {"", 0, E0000},
        {"-1", 0, "プレイヤー登録に失敗しました\nエラーコード : E0001"},
        {"-2", 0, "プレイヤー登録に失敗しました\nエラーコード : E0002"},
        {"-3", 0, "プレイヤー登録に失敗しました\nエラーコード : E0003"},
        {"-4", 0, "プレイヤー登録に失敗しました\nエラーコード : E0004"},
        {"-9999", 0, "只今メンテナンス中です\n時間をあけて再度お試しください\nエラーコード : E9999"},
        // ASCII blanks around a reply are not part of it.
        {"42\n", 1, ""},
        {" 42", 1, ""},
        {"\t1700000000\r\n", 1, ""},
        {" -1", 0, "プレイヤー登録に失敗しました\nエラーコード : E0001"},
        {"-9999\n", 0, "只今メンテナンス中です\n時間をあけて再度お試しください\nエラーコード : E9999"},
        {" \n", 0, E0000},
        {"4 2", 0, E0000},
        // Not our server's grammar: neither an error key nor a plain number.
        {"-5", 0, E0000},
        {"+7", 0, E0000},
        {"12abc", 0, E0000},
        {"<!DOCTYPE html><html>login</html>", 0, E0000},
        {"9223372036854775808", 0, E0000},
    };
    for (const auto& c : cases) {
        const Reply reply(true, c.body);
        const Qel::Response r = Qel::WebUtils::parseResponse(reply.get());
        EXPECT_EQ(r.is_success, c.success) << "[" << c.body << "]";
        EXPECT_EQ(r.message, c.message) << "[" << c.body << "]";
        // Blanks are ignored for the verdict but not removed from the body: "42\n" is a success
        // whose body still ends in the newline.
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.is_connection_error, 0);
    }
}

TEST(WebParse, MaintenanceMessageBreaksBeforeTheCode) {
    const Reply reply(true, "-9999");
    const std::string message = Qel::WebUtils::parseResponse(reply.get()).message;
    EXPECT_NE(message.find("ください\nエラーコード : E9999"), std::string::npos);
}

TEST(WebParse, NoReplyAndTransportFailure) {
    LogCapture log;
    const Qel::Response none = Qel::WebUtils::parseResponse(nullptr);
    EXPECT_EQ(none.is_success, 0);
    EXPECT_EQ(none.is_connection_error, 1);
    EXPECT_EQ(none.body, "");
    EXPECT_EQ(none.message, "通信に失敗しました\n電波の良い場所で再度お試し下さい");
    EXPECT_EQ(log.count("null response"), 1);

    // With a failed transport the received data does not count: the body of the result carries the
    // error buffer, not "ignored".
    const Reply failed(false, "ignored", "Couldn't connect to server");
    const Qel::Response r = Qel::WebUtils::parseResponse(failed.get());
    EXPECT_EQ(r.is_success, 0);
    EXPECT_EQ(r.is_connection_error, 1);
    EXPECT_EQ(r.body, "Couldn't connect to server");
    EXPECT_EQ(r.message, Qel::WebUtils::CONNECTION_ERROR_MESSAGE);
    EXPECT_EQ(log.count("failed response"), 1);
    EXPECT_EQ(log.count("error buffer : Couldn't connect to server"), 1);
}

// Encoding works on UTF-8 bytes, so the single character "日" becomes three escapes. A space turns
// into %20 and not into a plus sign, and a real plus sign into %2B. Hyphens and dots stay as they
// are.
TEST(WebForm, ValuesArePercentEncoded) {
    const std::pair<std::string, std::string> cases[] = {
        {"0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"},
        {"1.2.0", "1.2.0"},
        {"Android", "Android"},
        {"", ""},
        {"a&b=c", "a%26b%3Dc"},
        {"1 +%", "1%20%2B%25"},
        {"日", "%E6%97%A5"},
    };
    for (const auto& [value, encoded] : cases) EXPECT_EQ(Qel::WebUtils::encodeFormValue(value), encoded) << value;
}

TEST(WebUrl, AddressesFollowTheConfiguredBase) {
    // Clears a value that the surrounding environment may have set. The addresses are static and
    // follow the variable only when reload is called.
    unsetenv("GAME_SERVER_BASE");
    UrlParam::reload();
    EXPECT_EQ(UrlParam::SERVER_BASE, GAME_SERVER_BASE_DEFAULT);

    setenv("GAME_SERVER_BASE", "http://game.test:81/g/", 1);
    UrlParam::reload();
    EXPECT_EQ(UrlParam::SERVER_BASE, "http://game.test:81/g/");
    EXPECT_EQ(UrlParam::SERVER_API_DIR, "http://game.test:81/g/api/");
    EXPECT_EQ(UrlParam::GET_GMT_DATE, "http://game.test:81/g/api/get_date.php");
    EXPECT_EQ(UrlParam::CREATE_PLAYER, "http://game.test:81/g/api/create_player.php");
    EXPECT_EQ(UrlParam::SUPPORT, "http://game.test:81/g/support.html");
    EXPECT_EQ(UrlParam::CREDIT, "http://game.test:81/g/credit.html");
    EXPECT_EQ(UrlParam::POLICY, "http://game.test:81/g/rule.html");

    LogCapture log;
    setenv("GAME_SERVER_BASE", "http://no-slash.test", 1);
    UrlParam::reload();
    EXPECT_EQ(UrlParam::SERVER_BASE, GAME_SERVER_BASE_DEFAULT);
    EXPECT_EQ(log.count("GAME_SERVER_BASE must end with"), 1);

    // Puts the shared addresses back to the default for the tests that run after this one in the
    // same process.
    unsetenv("GAME_SERVER_BASE");
    UrlParam::reload();
}

}  // namespace
