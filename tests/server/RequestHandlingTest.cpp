// The server time, the pages, maintenance mode, and requests the API does not take.
#include "ServerHarness.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <fstream>

using namespace servertest;

namespace {

const std::string kUuid = "5c6d7e8f-0a1b-4c2d-9e3f-405162738495";

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class Requests : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    gameserver::ServerSettings settings() {
        gameserver::ServerSettings s;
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
        EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << path;

        tinyxml2::XMLDocument document;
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
        if (std::string(c.method) != "GET" && std::string(c.method) != "OPTIONS") {
            request.body = "a=b";
            request.set_header("Content-Type", kFormType);
        }
        httplib::Result result = http->send(request);
        ASSERT_TRUE(result) << c.method << " " << c.path;
        EXPECT_EQ(result->status, c.status) << c.method << " " << c.path;
        EXPECT_EQ(result->get_header_value("Allow"), c.allow) << c.method << " " << c.path;
        EXPECT_FALSE(result->body.empty()) << c.method << " " << c.path;
    }
    EXPECT_EQ(post(*http, "/api/get_date.php", "", ""), "1700000000");
}

TEST_F(Requests, BodiesOver4KiBAreRefusedUnread) {
    std::string base = registrationBody(kUuid) + "&padding=";
    std::string exact = base + std::string(4096 - base.size(), 'x');
    std::string over = exact + "x";

    httplib::Result refused = http->Post("/api/create_player.php", over, kFormType);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 413);
    EXPECT_EQ(server.store().playerCount(), 0);
    httplib::Result big = http->Post("/api/get_date.php", std::string(1 << 20, 'x'), "text/plain");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);

    EXPECT_NE(post(*http, "/api/create_player.php", exact).front(), '-');
    EXPECT_EQ(server.store().playerCount(), 1);
}

TEST_F(Requests, BodiesWithoutADeclaredLengthOrCompressedAreRefused) {
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const std::string form = registrationBody(kUuid);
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
    for (const Case& c : cases) EXPECT_EQ(rawStatus(server.port(), c.request), c.status) << c.what;
    EXPECT_EQ(server.store().playerCount(), 0);
    EXPECT_EQ(post(*http, "/api/get_date.php", "", ""), "1700000000");
}

TEST_F(Requests, MaintenanceAnswersMinus9999UntilItEndsWithoutARestart) {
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

    server.server().setMaintenance(true);
    expectMaintenance(true);
    // Bad input is not even looked at.
    EXPECT_EQ(post(*http, "/api/create_player.php", "nonsense", "text/plain"), "-9999");
    server.server().setMaintenance(false);
    EXPECT_EQ(server.store().playerCount(), 0);

    std::string flag = dir.file("maintenance.flag");
    std::ofstream(flag) << "until 18:00\n";
    expectMaintenance(true);
    EXPECT_EQ(server.store().playerCount(), 0);
    std::remove(flag.c_str());
    expectMaintenance(false);
    EXPECT_EQ(server.store().playerCount(), 1);
}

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
