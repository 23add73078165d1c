// One log line per request, with no uuid in the clear and nothing a client can forge.
#include "ServerHarness.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <regex>

using namespace servertest;

namespace {

// The log is read only after stop(), since lines go out in batches and the last batch is written
// at stop. The seven requests go out one after another, so log[i] belongs to paths[i] and
// statuses[i].
TEST(RequestLog, OneLinePerRequestWithoutTheUuid) {
    const std::string uuid = "c0ffee00-1234-4abc-8def-0123456789ab";
    const std::string other = "deadbeef-0000-4000-8000-000000000001";
    testing_support::TempDir dir;
    TestServer server(dir.file("players.sqlite"));
    {
        auto http = client(server.port());
        std::string id = registerPlayer(*http, uuid);
        registerPlayer(*http, uuid);
        registerPlayer(*http, other);
        post(*http, "/api/get_date.php", "", "");
        http->Get("/rule.html");
        http->Get("/nowhere");
        // The path holds an encoded newline and blank. The log must show them still encoded, as a
        // decoded newline would let a client start a line of its own.
        http->Get("/a%0Ab%20c");
    }
    server.stop();
    std::vector<std::string> log = server.logLines();
    ASSERT_EQ(log.size(), 7u);

    // Groups are method, path, status and whatever follows the time. regex_match has to cover the
    // whole line and "." does not match a newline, so a line broken in two fails here.
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (GET|POST) (\S+) (\d{3}) \d+\.\d{3}ms(.*))");
    const char* paths[] = {"/api/create_player.php", "/api/create_player.php", "/api/create_player.php",
                           "/api/get_date.php", "/rule.html", "/nowhere", "/a%0Ab%20c"};
    const char* statuses[] = {"200", "200", "200", "200", "200", "404", "404"};
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(log[i], match, line)) << log[i];
        EXPECT_EQ(match[2].str(), paths[i]);
        EXPECT_EQ(match[3].str(), statuses[i]);
        rest.push_back(match[4].str());
        // Parts of a uuid count as leaks too: "c0ffee00" is the first group of one and
        // "000000000001" the last group of the other.
        for (const std::string& secret : {uuid, other, uuid.substr(0, 8), other.substr(24)}) {
            EXPECT_EQ(log[i].find(secret), std::string::npos) << log[i];
        }
    }
    // The tag follows one player across requests and tells two players apart.
    EXPECT_EQ(rest[0], rest[1]);
    EXPECT_NE(rest[0], rest[2]);
    EXPECT_TRUE(std::regex_match(rest[0], std::regex(R"( uuid=#[0-9a-f]{8} reply=1)"))) << rest[0];
    EXPECT_EQ(rest[3], "");
}

// The batches written to a file descriptor come soon after each request, not only at stop.
TEST(RequestLog, LinesReachTheOutputWithin100Milliseconds) {
    struct Pipe {
        int ends[2] = {-1, -1};
        Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
        ~Pipe() {
            ::close(ends[0]);
            ::close(ends[1]);
        }
    } output;  // outlives the server, which writes its last batch at stop
    testing_support::TempDir dir;
    gameserver::ServerSettings settings;
    settings.logFd = output.ends[1];
    TestServer server(dir.file("players.sqlite"), settings);
    auto http = client(server.port());
    std::string written;
    for (int i = 0; i < 5; ++i) {
        // Each round has its own path, so a line left in written from an earlier round cannot
        // satisfy the search.
        const std::string path = "/soon-" + std::to_string(i);
        ASSERT_TRUE(http->Get(path.c_str()));
        // The 100 ms start once the client has the reply, so the time spent answering is not
        // counted.
        const auto answered = std::chrono::steady_clock::now();
        const auto deadline = answered + std::chrono::milliseconds(100);
        while (written.find(" GET " + path + " 404 ") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd ready{output.ends[0], POLLIN, 0};
            // The time left is cut to whole milliseconds: with 0.6 ms to go left is 0 and the wait
            // fails. One read may bring part of a line or several, hence the loop around it.
            ASSERT_TRUE(left.count() > 0 && ::poll(&ready, 1, static_cast<int>(left.count())) == 1)
                << "no line for " << path << " within 100 ms of its reply; written: " << written;
            char chunk[4096];
            const ssize_t n = ::read(output.ends[0], chunk, sizeof chunk);
            ASSERT_GT(n, 0);
            written.append(chunk, static_cast<std::size_t>(n));
        }
    }
}

}  // namespace
