// The server time, the pages, maintenance mode, and requests the API does not take.
#include "ServerHarness.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace servertest;

namespace {

const std::string kUuid = "5c6d7e8f-0a1b-4c2d-9e3f-405162738495";

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The order of the members matters: settings() runs while server is being built and already needs
// dir. Destruction goes the other way, so the client goes first, then the server, and the
// directory with its database last.
class Requests : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    gameserver::ServerSettings settings() {
        gameserver::ServerSettings s;
        // A fixed clock lets the tests compare the date with a literal. A reply of "1700000000"
        // also shows that the API was answering normally and not in maintenance.
        s.clock = [] { return std::int64_t{1700000000}; };
        s.maintenanceFile = dir.file("maintenance.flag");
        return s;
    }
    TestServer server{dir.file("players.sqlite"), settings()};
    std::unique_ptr<httplib::Client> http = client(server.port());
};

TEST_F(Requests, DateIsTheServerClockInWholeSeconds) {
    EXPECT_EQ(post(*http, "/api/get_date.php", "", ""), "1700000000");
    // The reply does not depend on what a client puts in the body.
    EXPECT_EQ(post(*http, "/api/get_date.php", "x=1", kFormType), "1700000000");
}

// The reply must lie between two readings of the system clock taken around the request, which
// holds even if a second ticks over in between. The check for digits comes first because
// std::stoll throws on text that is no number and ignores trailing text such as "12abc".
TEST(Date, DefaultClockIsTheSystemClock) {
    testing_support::TempDir dir;
    TestServer server(dir.file("players.sqlite"));
    auto http = client(server.port());
    std::int64_t before = unixNow();
    std::string reply = post(*http, "/api/get_date.php", "", "");
    std::int64_t after = unixNow();
    ASSERT_FALSE(reply.empty());
    ASSERT_EQ(reply.find_first_not_of("0123456789"), std::string::npos) << reply;
    EXPECT_GE(std::stoll(reply), before);
    EXPECT_LE(std::stoll(reply), after);
}

TEST_F(Requests, PagesAreJapaneseUtf8Html) {
    for (const char* path : {"/support.html", "/rule.html", "/credit.html"}) {
        httplib::Result result = http->Get(path);
        ASSERT_TRUE(result) << path;
        EXPECT_EQ(result->status, 200) << path;
        EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8") << path;
        const std::string& html = result->body;
        // rfind with position 0 can match only at the very start, so a blank or byte order mark
        // before the doctype fails.
        EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << path;

        tinyxml2::XMLDocument document;
        // The page goes through an XML parser, which is stricter than HTML: an unclosed tag is an
        // error here. The checks below that guard a pointer are ASSERTs because the next line
        // dereferences it.
        ASSERT_EQ(document.Parse(html.c_str(), html.size()), tinyxml2::XML_SUCCESS) << path << ": " << document.ErrorStr();
        const tinyxml2::XMLElement* root = document.RootElement();
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->Name(), "html");
        EXPECT_STREQ(root->Attribute("lang"), "ja") << path;
        const tinyxml2::XMLElement* head = root->FirstChildElement("head");
        ASSERT_NE(head, nullptr) << path;
        ASSERT_NE(head->FirstChildElement("meta"), nullptr) << path;
        EXPECT_STREQ(head->FirstChildElement("meta")->Attribute("charset"), "utf-8") << path;
        ASSERT_NE(head->FirstChildElement("title"), nullptr) << path;
        ASSERT_NE(head->FirstChildElement("title")->GetText(), nullptr) << path;
        ASSERT_NE(root->FirstChildElement("body"), nullptr) << path;
        ASSERT_NE(root->FirstChildElement("body")->FirstChildElement("h1"), nullptr) << path;

        // Japanese text: three-byte UTF-8 sequences of kana or kanji.
        EXPECT_NE(html.find("\xE3\x81"), std::string::npos) << path;

        httplib::Result head_only = http->Head(path);
        ASSERT_TRUE(head_only) << path;
        EXPECT_EQ(head_only->status, 200) << path;
        EXPECT_TRUE(head_only->body.empty()) << path;
    }
}

TEST_F(Requests, WrongMethodsAndUnknownPathsGetHttpErrors) {
    struct Case {
        const char* method;
        const char* path;
        int status;
        const char* allow;
    };
    // A known path with the wrong method gives 405 and names the methods it takes; any other path
    // gives 404. The near misses show that matching is exact: "create_playerXphp" would pass if
    // the dot were a regex wildcard, and "/../rule.html" is not reduced to "/rule.html".
    const Case cases[] = {
        {"GET", "/api/create_player.php", 405, "POST"},
        {"PUT", "/api/create_player.php", 405, "POST"},
        {"GET", "/api/get_date.php", 405, "POST"},
        {"DELETE", "/api/get_date.php", 405, "POST"},
        {"POST", "/support.html", 405, "GET, HEAD"},
        {"PATCH", "/rule.html", 405, "GET, HEAD"},
        {"OPTIONS", "/credit.html", 405, "GET, HEAD"},
        {"GET", "/", 404, ""},
        {"GET", "/index.html", 404, ""},
        {"POST", "/api/delete_player.php", 404, ""},
        {"POST", "/api/create_playerXphp", 404, ""},
        {"POST", "/api/get_date.php/", 404, ""},
        {"GET", "/support.html/x", 404, ""},
        {"GET", "/../rule.html", 404, ""},
    };
    for (const Case& c : cases) {
        httplib::Request request;
        request.method = c.method;
        request.path = c.path;
        // The other methods carry a small form, so the status is checked for requests with a body
        // as well.
        if (std::string(c.method) != "GET" && std::string(c.method) != "OPTIONS") {
            request.body = "a=b";
            request.set_header("Content-Type", kFormType);
        }
        httplib::Result result = http->send(request);
        ASSERT_TRUE(result) << c.method << " " << c.path;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.path;
        // get_header_value gives an empty string for a header that is absent, so the "" in the 404
        // rows means that no Allow header is sent.
        EXPECT_EQ(result->get_header_value("Allow"), c.allow) << c.method << " " << c.path;
        EXPECT_FALSE(result->body.empty()) << c.method << " " << c.path;
    }
    EXPECT_EQ(post(*http, "/api/get_date.php", "", ""), "1700000000");
}

TEST_F(Requests, BodiesOver4KiBAreRefusedUnread) {
    std::string base = registrationBody(kUuid) + "&padding=";
    // The padding brings the body to exactly 4096 bytes, the largest size taken: a base of 100
    // bytes would get 3996 of them. One more byte makes 4097, which is refused.
    std::string exact = base + std::string(4096 - base.size(), 'x');
    std::string over = exact + "x";

    httplib::Result refused = http->Post("/api/create_player.php", over, kFormType);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    // The refused body held a complete registration, so a count of 0 shows that it was not acted
    // on. The same form at 4096 bytes creates the player below.
    EXPECT_EQ(server.store().playerCount(), 0);
    httplib::Result big = http->Post("/api/get_date.php", std::string(1 << 20, 'x'), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);

    EXPECT_NE(post(*http, "/api/create_player.php", exact).front(), '-');
    EXPECT_EQ(server.store().playerCount(), 1);
}

// These requests are written to the socket by hand, since an HTTP client would add the length
// itself and could not send a malformed request line.
TEST_F(Requests, BodiesWithoutADeclaredLengthOrCompressedAreRefused) {
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::string form = registrationBody(kUuid);
    // The chunk size is hexadecimal: "10" announces the 16 bytes that form.substr(0, 16) supplies,
    // and the chunk of size 0 ends the body. The framing is thus valid and the refusal is for the
    // missing length alone.
    const Case cases[] = {
        {"chunked",
         "POST /api/create_player.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Transfer-Encoding: chunked\r\n\r\n10\r\n" + form.substr(0, 16) + "\r\n0\r\n\r\n",
         411},
        {"no length", "POST /api/create_player.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" + form, 411},
        {"gzip", "POST /api/create_player.php HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nabcd",
         415},
        {"not HTTP", "HELLO\r\n\r\n", 400},
        {"unknown method", "BREW /api/get_date.php HTTP/1.1\r\nHost: x\r\n\r\n", 400},
    };
    // rawStatus gives -1 when no status line arrives, so a connection dropped without a reply
    // fails the comparison too.
    for (const Case& c : cases) EXPECT_EQ(rawStatus(server.port(), c.request), c.status) << c.what;
    EXPECT_EQ(server.store().playerCount(), 0);
    EXPECT_EQ(post(*http, "/api/get_date.php", "", ""), "1700000000");
}

// Each refusal ends the connection after its one reply.
TEST_F(Requests, LongHeadsAndBadHostsAreRefusedAndClosed) {
    const std::string longValue(20000, 'a');
    struct Case {
        const char* what;
        std::string request;
        // Offsets into the request, as split() takes them. With {5, 30, 50} the long header
        // request goes out as 5, 25 and 20 bytes and then the rest: the cuts fall inside the
        // target, inside the Host line and 5 bytes into the long value. An empty list means one
        // write.
        std::vector<std::size_t> cuts;  // where the request is cut into writes
        int status;
    };
    const std::string longHeader = "GET /rule.html HTTP/1.1\r\nHost: game\r\nX-Long: " + longValue + "\r\n\r\n";
    const std::string longTarget = "GET /" + longValue + " HTTP/1.1\r\nHost: game\r\n\r\n";
    const Case cases[] = {
        {"a 20 KB header line in one write", longHeader, {}, 431},
        {"a 20 KB header line in pieces", longHeader, {5, 30, 50}, 431},
        {"a 20 KB target in one write", longTarget, {}, 414},
        {"a 20 KB target in pieces", longTarget, {5, 30, 50}, 414},
        {"a blank in Host", "GET /rule.html HTTP/1.1\r\nHost: a b\r\n\r\n", {}, 400},
        {"a path as Host", "GET /rule.html HTTP/1.1\r\nHost: ../../etc\r\n\r\n", {}, 400},
        {"an empty Host", "GET /rule.html HTTP/1.1\r\nHost:\r\n\r\n", {}, 400},
        {"an empty label in Host", "GET /rule.html HTTP/1.1\r\nHost: a..b\r\n\r\n", {}, 400},
        {"a port that is not a number", "GET /rule.html HTTP/1.1\r\nHost: game:80a\r\n\r\n", {}, 400},
        {"an unclosed IPv6 address", "GET /rule.html HTTP/1.1\r\nHost: [::1\r\n\r\n", {}, 400},
        {"a bad Host in HTTP/1.0", "GET /rule.html HTTP/1.0\r\nHost: a/b\r\n\r\n", {}, 400},
    };
    for (const Case& c : cases) {
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        // A valid request follows each bad one on the same connection. If the server read on after
        // refusing, its answer would show up as a second reply and the count of 1 below would
        // fail.
        connection.send(split(c.request + "GET /rule.html HTTP/1.1\r\nHost: game\r\n\r\n", c.cuts));
        bool closed = false;
        std::vector<RawReply> replies = parseReplies(connection.readUntilClosed(2000, closed));
        ASSERT_EQ(replies.size(), 1u) << c.what;
        EXPECT_EQ(replies[0].status, c.status) << c.what;
        EXPECT_TRUE(closed) << c.what;
    }
    // Names, addresses and ports of every kind are taken.
    for (const char* host : {"game", "game.example.com.", "127.0.0.1:8720", "localhost:80", "[::1]", "[::1]:8720",
                             "my_host-2"}) {
        EXPECT_EQ(rawStatus(server.port(), "GET /rule.html HTTP/1.1\r\nHost: " + std::string(host) +
                                               "\r\nConnection: close\r\n\r\n"),
                  200)
            << host;
    }
}

TEST_F(Requests, MaintenanceAnswersMinus9999UntilItEndsWithoutARestart) {
    // Sends one registration and one date request and checks both against the expected mode. With
    // false it really registers kUuid, so the player count after it is 1, while the calls with
    // true must leave it at 0.
    auto expectMaintenance = [&](bool on) {
        std::string registration = registerPlayer(*http, kUuid);
        std::string date = post(*http, "/api/get_date.php", "", "");
        if (on) {
            EXPECT_EQ(registration, "-9999");
            EXPECT_EQ(date, "-9999");
        } else {
            EXPECT_NE(registration.front(), '-') << registration;
            EXPECT_EQ(date, "1700000000");
        }
        // The pages stay up.
        httplib::Result page = http->Get("/support.html");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->status, 200);
    };

    // The switch in the code is tried first and turned off again, so that the flag file alone
    // decides the mode in the second half.
    server.server().setMaintenance(true);
    expectMaintenance(true);
    // Bad input is not even looked at.
    EXPECT_EQ(post(*http, "/api/create_player.php", "nonsense", "text/plain"), "-9999");
    server.server().setMaintenance(false);
    EXPECT_EQ(server.store().playerCount(), 0);

    // The server looks at the flag file a few times a second: a change shows within one. Each
    // change below comes right after the server saw the one before, so a slower look misses it.
    auto dateTurns = [&](bool on) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while ((post(*http, "/api/get_date.php", "", "") == "-9999") != on) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    };
    std::string flag = dir.file("maintenance.flag");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the polling starts.
    std::ofstream(flag) << "until 18:00\n";
    ASSERT_TRUE(dateTurns(true));
    expectMaintenance(true);
    EXPECT_EQ(server.store().playerCount(), 0);
    std::remove(flag.c_str());
    ASSERT_TRUE(dateTurns(false));
    expectMaintenance(false);
    EXPECT_EQ(server.store().playerCount(), 1);
}

// No flag file is set here, so the mode comes from the start option alone. It holds over several
// requests and ends with setMaintenance(false), after which the same uuid registers on the running
// server.
TEST(Maintenance, OptionAtStartHoldsUntilSwitchedOff) {
    testing_support::TempDir dir;
    gameserver::ServerSettings settings;
    settings.maintenance = true;
    TestServer server(dir.file("players.sqlite"), settings);
    auto http = client(server.port());
    EXPECT_TRUE(server.server().inMaintenance());
    EXPECT_EQ(registerPlayer(*http, kUuid), "-9999");
    EXPECT_EQ(post(*http, "/api/get_date.php", "", ""), "-9999");
    server.server().setMaintenance(false);
    EXPECT_NE(registerPlayer(*http, kUuid).front(), '-');
}

}  // namespace
