// game_server as a program, spoken to with the curl command as any client would.
#include "RandomUuid.h"
#include "Sockets.h"
#include "TempDir.h"
#include "TestPostgres.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include "gameserver/SqlitePlayerStore.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>

extern char** environ;

namespace {

class ServerProgram {
public:
    explicit ServerProgram(std::vector<std::string> args) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        args.insert(args.begin(), GAME_SERVER_EXECUTABLE);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int failed = posix_spawn(&_pid, GAME_SERVER_EXECUTABLE, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        _out = pipeEnds[0];
        if (failed != 0) throw std::runtime_error("cannot start " GAME_SERVER_EXECUTABLE);
    }
    ~ServerProgram() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        ::close(_out);
    }

    // The next line of its standard output, or "" when none comes within the time-out.
    std::string readLine() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (_buffer.find('\n') == std::string::npos) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            deadline - std::chrono::steady_clock::now())
                                            .count());
            pollfd ready{_out, POLLIN, 0};
            if (left <= 0 || ::poll(&ready, 1, left) != 1) return "";
            char chunk[4096];
            ssize_t n = ::read(_out, chunk, sizeof chunk);
            if (n <= 0) return "";
            _buffer.append(chunk, static_cast<std::size_t>(n));
        }
        std::string line = _buffer.substr(0, _buffer.find('\n'));
        _buffer.erase(0, line.size() + 1);
        return line;
    }

    // Sends SIGTERM and returns the exit status.
    int terminate() { return servertest::terminateAndWait(_pid); }

private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffer;
};

std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "<popen failed>";
    std::array<char, 4096> chunk;
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), n);
    ::pclose(pipe);
    return output;
}

TEST(ServerProgram, ServesCurlAndStopsOnSigterm) {
    testing_support::TempDir dir;
    const std::string uuid = "6b0e2a4c-8d1f-4e3a-9b5c-7d9e1f3a5b7c";
    ServerProgram program({"--port", "0", "--db", dir.file("players.sqlite")});
    std::smatch match;
    std::string banner = program.readLine();
    ASSERT_TRUE(std::regex_search(banner, match, std::regex(R"(^listening on 127\.0\.0\.1:(\d+) )"))) << banner;
    const std::string base = "http://127.0.0.1:" + match[1].str();
    const std::string curl = "curl -s --max-time 5 ";

    std::string id = run(curl + "-X POST --data 'uuid=" + uuid + "&version=1.0.0&os=Android&lang=ja' " + base +
                         "/api/create_player.php");
    ASSERT_TRUE(std::regex_match(id, std::regex("[1-9][0-9]*"))) << id;
    EXPECT_EQ(run(curl + "-X POST --data 'uuid=" + uuid + "&version=1.0.0&os=Android&lang=ja' " + base +
                  "/api/create_player.php"),
              id);
    EXPECT_EQ(run(curl + "-X POST --data 'uuid=" + uuid + "' " + base + "/api/create_player.php"), "-1");

    std::string date = run(curl + "-X POST --data '' " + base + "/api/get_date.php");
    ASSERT_TRUE(std::regex_match(date, std::regex("[0-9]{10,}"))) << date;
    EXPECT_NEAR(std::stoll(date), static_cast<long long>(::time(nullptr)), 5);

    // The default flag file lies beside the database; it is looked at a few times a second.
    auto dateTurns = [&](bool on) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while ((run(curl + "-X POST --data '' " + base + "/api/get_date.php") == "-9999") != on) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    };
    std::ofstream(dir.file("maintenance.flag")).close();
    EXPECT_TRUE(dateTurns(true));
    std::remove(dir.file("maintenance.flag").c_str());
    EXPECT_TRUE(dateTurns(false));

    EXPECT_EQ(run(curl + "-o /dev/null -w '%{http_code} %{content_type}' " + base + "/credit.html"),
              "200 text/html; charset=utf-8");
    EXPECT_EQ(run(curl + "-o /dev/null -w '%{http_code}' " + base + "/api/get_date.php"), "405");

    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) lines.push_back(program.readLine());
    for (const std::string& line : lines) {
        EXPECT_NE(line, "");
        EXPECT_EQ(line.find(uuid), std::string::npos) << line;
    }
    EXPECT_NE(lines[0].find("POST /api/create_player.php 200"), std::string::npos) << lines[0];
    EXPECT_EQ(program.terminate(), 0);
}

TEST(ServerProgram, RefusesABusyPortAndABadCommandLine) {
    testing_support::TempDir dir;
    ServerProgram first({"--port", "0", "--db", dir.file("a.sqlite")});
    std::smatch match;
    std::string banner = first.readLine();
    ASSERT_TRUE(std::regex_search(banner, match, std::regex(R"(:(\d+) )"))) << banner;

    std::string busy = run(std::string(GAME_SERVER_EXECUTABLE) + " --port " + match[1].str() + " --db " +
                           dir.file("b.sqlite") + " 2>&1; echo \"exit $?\"");
    EXPECT_NE(busy.find("cannot listen on 127.0.0.1:" + match[1].str() + ": Address already in use"), std::string::npos)
        << busy;
    EXPECT_NE(busy.find("exit 1"), std::string::npos) << busy;
    std::string wrong = run(std::string(GAME_SERVER_EXECUTABLE) + " --port nine 2>&1; echo \"exit $?\"");
    EXPECT_NE(wrong.find("usage:"), std::string::npos) << wrong;
    EXPECT_NE(wrong.find("exit 2"), std::string::npos) << wrong;
    EXPECT_EQ(first.terminate(), 0);
}

// game_server run to its end, as the user nobody when this runs as root (so that a file without
// write permission is one it cannot write, and a low port one it may not bind); its output and
// exit status.
std::string runUnprivileged(const std::string& args) {
    const std::string as = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    return run(as + GAME_SERVER_EXECUTABLE + " " + args + " 2>&1; echo \"exit $?\"");
}

TEST(ServerProgram, SaysWhyItCannotListen) {
    testing_support::TempDir dir;
    if (::geteuid() == 0) ::chmod(dir.path().c_str(), 0777);
    struct Case {
        std::string host, port;
        std::string reason;  // empty: any reason, as long as one is given
    };
    // A busy port: see RefusesABusyPortAndABadCommandLine. A name that cannot exist: the
    // resolver's own words vary with the machine's name service.
    std::vector<Case> cases = {{"nohost.invalid", "0", ""}};
    int unprivilegedFrom = 1024;
    std::ifstream("/proc/sys/net/ipv4/ip_unprivileged_port_start") >> unprivilegedFrom;
    if (unprivilegedFrom > 1) {
        cases.push_back({"127.0.0.1", "1", "Permission denied"});
    } else {
        std::printf("note: every port may be bound here; the permission case is left out\n");
    }
    for (const Case& c : cases) {
        std::string out = runUnprivileged("--host " + c.host + " --port " + c.port + " --db " + dir.file("b.sqlite"));
        const std::string prefix = "cannot listen on " + c.host + ":" + c.port + ": ";
        const std::size_t at = out.find(prefix);
        ASSERT_NE(at, std::string::npos) << out;
        const std::string reason = out.substr(at + prefix.size(), out.find('\n', at) - at - prefix.size());
        if (c.reason.empty()) {
            EXPECT_FALSE(reason.empty()) << out;
        } else {
            EXPECT_EQ(reason, c.reason) << out;
        }
        EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
    }
}

TEST(ServerProgram, RefusesADatabaseItCannotWrite) {
    testing_support::TempDir dir;
    const std::string db = dir.file("players.sqlite");
    { gameserver::SqlitePlayerStore made(db); }
    ASSERT_EQ(::chmod(db.c_str(), 0444), 0);
    // The folder stays writable: SQLite would open the file for reading and fail only at the
    // first registration.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    std::string out = runUnprivileged("--port 0 --db " + db);
    EXPECT_EQ(out.find("listening on"), std::string::npos) << out;
    EXPECT_NE(out.find("cannot write the player database " + db + ": attempt to write a readonly database"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("exit 1"), std::string::npos) << out;
}

TEST(ServerProgram, OneProcessPerSqliteFile) {
    testing_support::TempDir dir;
    ServerProgram first({"--port", "0", "--db", dir.file("players.sqlite")});
    ASSERT_EQ(first.readLine().rfind("listening on", 0), 0u);
    std::string second = run(std::string(GAME_SERVER_EXECUTABLE) + " --port 0 --db " + dir.file("players.sqlite") +
                             " 2>&1; echo \"exit $?\"");
    EXPECT_NE(second.find("the player database " + dir.file("players.sqlite") +
                          " is in use by another game_server process"),
              std::string::npos)
        << second;
    EXPECT_NE(second.find("exit 1"), std::string::npos) << second;
    EXPECT_EQ(second.find("listening on"), std::string::npos) << second;
    // Another file is another matter, and the first one's lock goes with its process.
    ServerProgram other({"--port", "0", "--db", dir.file("other.sqlite")});
    EXPECT_EQ(other.readLine().rfind("listening on", 0), 0u);
    EXPECT_EQ(first.terminate(), 0);
    ServerProgram again({"--port", "0", "--db", dir.file("players.sqlite")});
    EXPECT_EQ(again.readLine().rfind("listening on", 0), 0u);
}

// Two server processes behind a load balancer, sharing one PostgreSQL database: every uuid
// sent to both at once gets one id, which either process answers.
TEST(ServerProgram, TwoProcessesOnOnePostgresAgreeOnEveryPlayer) {
    servertest::TestPostgres postgres;
    if (!postgres.running()) {
        if (!postgres.installed()) GTEST_SKIP() << "skipped: " << postgres.why();
        FAIL() << postgres.why();
    }
    const std::string uri = postgres.createDatabase("game") + "?password=not-shown";
    ServerProgram first({"--port", "0", "--db", uri});
    ServerProgram second({"--port", "0", "--db", uri});
    std::vector<int> ports;
    for (ServerProgram* program : {&first, &second}) {
        std::smatch match;
        std::string banner = program->readLine();
        ASSERT_TRUE(std::regex_search(banner, match, std::regex(R"(^listening on 127\.0\.0\.1:(\d+) \(database postgresql://)")))
            << banner;
        EXPECT_EQ(banner.find("not-shown"), std::string::npos) << banner;
        ports.push_back(std::stoi(match[1].str()));
    }

    constexpr std::size_t kPlayers = 200;
    std::mt19937_64 random(5);
    std::vector<std::string> uuids;
    for (std::size_t i = 0; i < kPlayers; ++i) uuids.push_back(servertest::randomUuid(random));
    std::vector<std::string> replies[2];
    std::vector<std::thread> clients;
    for (int side = 0; side < 2; ++side) {
        replies[side].resize(kPlayers);
        clients.emplace_back([&, side] {
            httplib::Client http("127.0.0.1", ports[static_cast<std::size_t>(side)]);
            http.set_read_timeout(5, 0);
            for (std::size_t i = 0; i < kPlayers; ++i) {
                auto result = http.Post("/api/create_player.php",
                                        "uuid=" + uuids[i] + "&version=1.0.0&os=Android&lang=ja",
                                        "application/x-www-form-urlencoded");
                replies[side][i] = result ? result->body : "no reply";
            }
        });
    }
    for (std::thread& t : clients) t.join();
    std::set<std::string> distinct;
    for (std::size_t i = 0; i < kPlayers; ++i) {
        ASSERT_TRUE(std::regex_match(replies[0][i], std::regex("[1-9][0-9]*"))) << replies[0][i];
        ASSERT_EQ(replies[0][i], replies[1][i]) << uuids[i];
        distinct.insert(replies[0][i]);
    }
    EXPECT_EQ(distinct.size(), kPlayers);
    EXPECT_EQ(first.terminate(), 0);
    EXPECT_EQ(second.terminate(), 0);
}

}  // namespace
