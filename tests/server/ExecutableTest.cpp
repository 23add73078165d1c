// game_server as a program, spoken to with the curl command as any client would.
#include "RandomUuid.h"
#include "Sockets.h"
#include "TempDir.h"
#include "TestPostgres.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>

// Runs the server executable as a child process and checks it from outside: replies over HTTP,
// lines on standard output and exit status. The servers are started on port 0, so the system picks
// a free port, and a test must read the banner line first to learn which. Requests then go through
// curl in a shell or through an HTTP client, and terminate() comes last to check a clean exit
// status.
extern char** environ;

namespace {

// How a game_server that was to end by itself ended.
struct Ending {
    bool exited = false;  // false: still running at the deadline, then killed
    int status = -1;      // the exit status when it exited
    std::string out, err;
    // For the failure messages: what happened and what it said.
    std::string told() const {
        return (exited ? "exit " + std::to_string(status) : std::string("did not exit within its deadline")) +
               "\nstderr: " + err + "\nstdout: " + out;
    }
};

class ServerProgram {
public:
    // `unprivileged`: as the user nobody when this runs as root, so that a file without write
    // permission is one it cannot write, and a low port one it may not bind.
    explicit ServerProgram(std::vector<std::string> args, bool unprivileged = false) {
        int outEnds[2], errEnds[2];
        if (::pipe2(outEnds, O_CLOEXEC) != 0 || ::pipe2(errEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errEnds[1], STDERR_FILENO);
        args.insert(args.begin(), GAME_SERVER_EXECUTABLE);
        std::string program = GAME_SERVER_EXECUTABLE;
        if (unprivileged && ::geteuid() == 0) {
            program = "/usr/bin/setpriv";
            args.insert(args.begin(), {program, "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int failed = posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(outEnds[1]);
        ::close(errEnds[1]);
        _out = outEnds[0];
        _err = errEnds[0];
        if (failed != 0) throw std::runtime_error("cannot start " + program);
    }
    ~ServerProgram() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        ::close(_out);
        ::close(_err);
    }

    // The next line of its standard output, or "" when none comes within the time-out.
    std::string readLine() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (_buffer.find('\n') == std::string::npos) {
            pollfd ready{_out, POLLIN, 0};
            if (::poll(&ready, 1, millisecondsUntil(deadline)) != 1 || !readSome(_out, _buffer)) return "";
        }
        std::string line = _buffer.substr(0, _buffer.find('\n'));
        _buffer.erase(0, line.size() + 1);
        return line;
    }

    // The port of its banner line, or -1 when no banner came (the line is in `banner`).
    int listeningPort(std::string& banner) {
        banner = readLine();
        std::smatch match;
        if (!std::regex_search(banner, match, std::regex(R"(^listening on 127\.0\.0\.1:(\d+) )"))) return -1;
        return std::stoi(match[1].str());
    }

    void signal(int number) {
        if (_pid > 0) ::kill(_pid, number);
    }

    // Waits until `wanted` accepts its threads (the state in each one's stat line in /proc, and
    // its syscall line) twice in a row, with the same threads. False when that does not come
    // within seconds.
    bool waitForThreads(const std::function<bool(const std::vector<std::pair<std::string, std::string>>&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::set<std::string> before;
        while (std::chrono::steady_clock::now() < deadline) {
            std::vector<std::pair<std::string, std::string>> threads;
            std::set<std::string> ids;
            std::error_code ec;
            for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(_pid) + "/task", ec)) {
                std::string stat, syscall;
                std::getline(std::ifstream(task.path() / "stat"), stat);
                std::getline(std::ifstream(task.path() / "syscall"), syscall);
                // The state follows the name in parentheses.
                const std::size_t end = stat.rfind(')');
                threads.emplace_back(end == std::string::npos ? "" : stat.substr(end + 2, 1), syscall);
                ids.insert(task.path().filename());
            }
            if (ec || ids.empty()) return false;
            const bool now = wanted(threads);
            if (now && ids == before) return true;
            before = now ? ids : std::set<std::string>{};
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // Whether a thread of it sleeps in a write to its standard output: its output is not read.
    bool waitUntilHeldUpByItsOutput() {
        const std::string writingOut = std::to_string(SYS_write) + " 0x1 ";
        return waitForThreads([&](const auto& threads) {
            for (const auto& [state, syscall] : threads) {
                if (state == "S" && syscall.rfind(writingOut, 0) == 0) return true;
            }
            return false;
        });
    }

    // Whether none of its threads runs or waits to run (each sleeps until something wakes it,
    // or it has ended): what it does next waits for something outside it.
    bool waitUntilAtRest() {
        return waitForThreads([](const auto& threads) {
            for (const auto& thread : threads) {
                if (thread.first != "S" && thread.first != "Z") return false;
            }
            return true;
        });
    }

    // Sends SIGTERM and returns the exit status.
    int terminate() { return servertest::terminateAndWait(_pid); }

    // Waits a few seconds at most for the program to exit by itself, reading what it writes;
    // kills it when it does not. `out` holds what readLine has not taken.
    Ending waitForExit(std::chrono::milliseconds within = std::chrono::seconds(5)) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        Ending ending;
        ending.out.swap(_buffer);
        bool outOpen = true, errOpen = true;
        while (outOpen || errOpen) {
            pollfd ready[2] = {{outOpen ? _out : -1, POLLIN, 0}, {errOpen ? _err : -1, POLLIN, 0}};
            if (::poll(ready, 2, millisecondsUntil(deadline)) <= 0) break;
            if (ready[0].revents && !readSome(_out, ending.out)) outOpen = false;
            if (ready[1].revents && !readSome(_err, ending.err)) errOpen = false;
        }
        int status = 0;
        while (::waitpid(_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(_pid, SIGKILL);
                ::waitpid(_pid, &status, 0);
                _pid = -1;
                return ending;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        _pid = -1;
        ending.exited = WIFEXITED(status);
        if (ending.exited) ending.status = WEXITSTATUS(status);
        return ending;
    }

private:
    static int millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, left.count()));
    }
    // False at the end of the output.
    static bool readSome(int fd, std::string& to) {
        char chunk[4096];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        to.append(chunk, static_cast<std::size_t>(n));
        return true;
    }

    pid_t _pid = -1;
    int _out = -1;
    int _err = -1;
    // Output read from the pipe but not yet returned, since one read can bring several lines.
    std::string _buffer;
};

// game_server run to its end (see ServerProgram::waitForExit).
Ending runToEnd(const std::vector<std::string>& args, bool unprivileged = false) {
    return ServerProgram(args, unprivileged).waitForExit();
}

// The command goes through the shell, and only its standard output comes back. The exit status is
// dropped, so callers who need it append an echo of $?.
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

// The names in a folder.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// The bytes of a file.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

    // The default flag file lies beside the database; a change shows within a second.
    auto dateTurns = [&](bool on) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while ((run(curl + "-X POST --data '' " + base + "/api/get_date.php") == "-9999") != on) {
            if (std::chrono::steady_clock::now() > deadline) return false;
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

TEST(ServerProgram, RefusesABusyPortAndABadCommandLineLeavingNoFileItMade) {
    testing_support::TempDir dir;
    ServerProgram first({"--port", "0", "--db", dir.file("a.sqlite")});
    std::string banner;
    const std::string port = std::to_string(first.listeningPort(banner));
    ASSERT_NE(port, "-1") << banner;
    { gameserver::SqlitePlayerStore kept(dir.file("kept.sqlite")); }
    const std::set<std::string> before = filesIn(dir.path());

    // A new file and one that was there before: the first goes, the second stays.
    for (const char* db : {"new.sqlite", "kept.sqlite"}) {
        Ending busy = runToEnd({"--port", port, "--db", dir.file(db)});
        EXPECT_TRUE(busy.exited && busy.status == 1) << busy.told();
        EXPECT_NE(busy.err.find("cannot listen on 127.0.0.1:" + port + ": Address already in use"),
                  std::string::npos)
            << busy.told();
        EXPECT_EQ(filesIn(dir.path()), before) << db;
    }
    EXPECT_EQ(gameserver::SqlitePlayerStore(dir.file("kept.sqlite")).playerCount(), 0);
    Ending wrong = runToEnd({"--port", "nine"});
    EXPECT_TRUE(wrong.exited && wrong.status == 2) << wrong.told();
    EXPECT_NE(wrong.err.find("usage:"), std::string::npos) << wrong.told();
    EXPECT_EQ(first.terminate(), 0);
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
        Ending ending = runToEnd({"--host", c.host, "--port", c.port, "--db", dir.file("b.sqlite")}, true);
        const std::string prefix = "cannot listen on " + c.host + ":" + c.port + ": ";
        const std::size_t at = ending.err.find(prefix);
        ASSERT_NE(at, std::string::npos) << ending.told();
        const std::string reason =
            ending.err.substr(at + prefix.size(), ending.err.find('\n', at) - at - prefix.size());
        if (c.reason.empty()) {
            EXPECT_FALSE(reason.empty()) << ending.told();
        } else {
            EXPECT_EQ(reason, c.reason) << ending.told();
        }
        EXPECT_TRUE(ending.exited && ending.status == 1) << ending.told();
        EXPECT_TRUE(filesIn(dir.path()).empty()) << c.host << ":" << c.port;
    }
}

// A start refused for its address leaves the files already there as they were: a log and an
// index left by a kill are not copied into the database or removed, an older journal mode is
// not switched to WAL.
TEST(ServerProgram, ARefusedStartLeavesTheDatabaseAsItWas) {
    testing_support::TempDir dir;
    std::string busyError;
    const int busy = gameserver::listenOn("127.0.0.1", 0, busyError);
    ASSERT_GE(busy, 0) << busyError;
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    ASSERT_EQ(::getsockname(busy, reinterpret_cast<sockaddr*>(&bound), &length), 0);
    struct Refusal {
        std::string host, port;
    };
    std::vector<Refusal> refusals = {{"127.0.0.1", std::to_string(ntohs(bound.sin_port))}, {"nohost.invalid", "0"}};
    int unprivilegedFrom = 1024;
    std::ifstream("/proc/sys/net/ipv4/ip_unprivileged_port_start") >> unprivilegedFrom;
    if (unprivilegedFrom > 1) refusals.push_back({"127.0.0.1", "1"});

    // As root the server runs as nobody (for port 1): the files are nobody's, so that it may
    // write them as a server that got its address would.
    const bool root = ::geteuid() == 0;
    const std::string db = dir.file("players.sqlite");
    const std::string made = dir.file("made/players.sqlite");
    const std::pair<const char*, std::function<void()>> databases[] = {
        {"log and index left by a kill",
         [&] {
             // Copied while a store has them open, as a kill leaves them.
             std::filesystem::create_directory(dir.file("made"));
             gameserver::SqlitePlayerStore store(made);
             store.registerPlayer({"6b0e2a4c-8d1f-4e3a-9b5c-7d9e1f3a5b7c", "1.0.0", "Android", "ja", 1700000000});
             for (const char* suffix : {"", "-wal", "-shm"}) {
                 std::filesystem::copy_file(made + suffix, db + suffix);
             }
         }},
        {"older journal mode",
         [&] {
             { gameserver::SqlitePlayerStore store(db); }
             SQLite::Database(db, SQLite::OPEN_READWRITE).exec("PRAGMA journal_mode = DELETE");
         }},
    };
    for (const auto& [name, makeDatabase] : databases) {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        makeDatabase();
        std::filesystem::remove_all(dir.file("made"));
        if (root) {
            ::chmod(dir.path().c_str(), 0777);
            for (const std::string& file : filesIn(dir.path())) ASSERT_EQ(::chown(dir.file(file).c_str(), 65534, 65534), 0);
        }
        std::map<std::string, std::string> before;
        for (const std::string& file : filesIn(dir.path())) before[file] = fileBytes(dir.file(file));
        ASSERT_GE(before.size(), name == std::string("older journal mode") ? 1u : 3u);
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(std::string(name) + ", " + r.host + ":" + r.port);
            Ending ending = runToEnd({"--host", r.host, "--port", r.port, "--db", db}, true);
            EXPECT_TRUE(ending.exited && ending.status == 1) << ending.told();
            EXPECT_NE(ending.err.find("cannot listen on " + r.host + ":" + r.port + ": "), std::string::npos)
                << ending.told();
            std::map<std::string, std::string> after;
            for (const std::string& file : filesIn(dir.path())) after[file] = fileBytes(dir.file(file));
            EXPECT_EQ(after.size(), before.size());
            for (const auto& [file, bytes] : before) EXPECT_TRUE(after[file] == bytes) << file << " was changed";
        }
    }
    ::close(busy);
}

// A database the server may not write is refused before anything is made beside it, so that
// once the modes are mended the next start serves it.
TEST(ServerProgram, RefusesADatabaseItCannotWriteUntilItMay) {
    testing_support::TempDir dir;
    // As root the server runs as nobody (see ServerProgram): the files are nobody's, so that
    // their modes bite for it.
    const bool root = ::geteuid() == 0;
    const uid_t nobody = 65534;
    const std::string db = dir.file("players.sqlite");
    const std::string folder = dir.path().substr(0, dir.path().size() - 1);
    struct Case {
        const char* name;
        bool made;                 // the database is there
        mode_t file;               // its mode
        mode_t folderMode;
        const char* leftover;      // a file beside it with the mode 0444, or null
        std::string reason;        // after "cannot write the player database DB: "
    };
    const Case cases[] = {
        // The folder stays writable: SQLite would open the file for reading and fail only at
        // the first registration.
        {"read-only file", true, 0444, 0777, nullptr, "Permission denied"},
        {"read-only folder", true, 0644, 0555, nullptr, "its folder " + folder + ": Permission denied"},
        {"missing file in a read-only folder", false, 0644, 0555, nullptr,
         "its folder " + folder + ": Permission denied"},
        {"read-only log left by an earlier start", true, 0644, 0777, "-wal", db + "-wal: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        std::vector<std::string> owned;
        if (c.made) {
            { gameserver::SqlitePlayerStore made(db); }
            owned.push_back(db);
            ASSERT_EQ(::chmod(db.c_str(), c.file), 0);
        }
        if (c.leftover) {
            owned.push_back(db + c.leftover);
            std::ofstream(owned.back()).close();
            ASSERT_EQ(::chmod(owned.back().c_str(), 0444), 0);
        }
        if (root) {
            for (const std::string& file : owned) ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0) << file;
        }
        ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
        const std::set<std::string> before = filesIn(dir.path());

        Ending refused = runToEnd({"--port", "0", "--db", db}, true);
        EXPECT_TRUE(refused.exited && refused.status == 1) << refused.told();
        EXPECT_EQ(refused.out.find("listening on"), std::string::npos) << refused.told();
        EXPECT_NE(refused.err.find("cannot write the player database " + db + ": " + c.reason), std::string::npos)
            << refused.told();
        EXPECT_EQ(filesIn(dir.path()), before);

        // Mended, it serves.
        for (const std::string& file : owned) ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
        ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
        ServerProgram accepted({"--port", "0", "--db", db}, true);
        std::string banner = accepted.readLine();
        if (banner.rfind("listening on", 0) != 0) {
            ADD_FAILURE() << "not served once mended: " << banner << accepted.waitForExit().told();
            continue;
        }
        EXPECT_EQ(accepted.terminate(), 0);
    }
}

TEST(ServerProgram, OneProcessPerSqliteFile) {
    testing_support::TempDir dir;
    const std::string db = dir.file("players.sqlite");
    ServerProgram first({"--port", "0", "--db", db});
    std::string banner;
    const int port = first.listeningPort(banner);
    ASSERT_GT(port, 0) << banner;
    for (bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "while the first one writes" : "while the first one waits");
        // The first one in the middle of a commit holds SQLite's write lock: the second one is
        // still turned away at once, by the lock it takes before it opens the store.
        std::optional<SQLite::Database> writer;
        std::optional<SQLite::Transaction> commit;
        if (writing) {
            writer.emplace(db, SQLite::OPEN_READWRITE);
            commit.emplace(*writer, SQLite::TransactionBehavior::IMMEDIATE);
        }
        Ending second = runToEnd({"--port", "0", "--db", db});
        EXPECT_TRUE(second.exited && second.status == 1) << second.told();
        EXPECT_NE(second.err.find("the player database " + db + " is in use by another game_server process"),
                  std::string::npos)
            << second.told();
        EXPECT_EQ(second.out.find("listening on"), std::string::npos) << second.told();
    }
    // The refused one took nothing of the first one's.
    httplib::Client http("127.0.0.1", port);
    auto registered = http.Post("/api/create_player.php", "uuid=6b0e2a4c-8d1f-4e3a-9b5c-7d9e1f3a5b7c&version=1&os=A&lang=ja",
                                "application/x-www-form-urlencoded");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->body, "1");
    // Another file is another matter, and the first one's lock goes with its process.
    ServerProgram other({"--port", "0", "--db", dir.file("other.sqlite")});
    EXPECT_EQ(other.readLine().rfind("listening on", 0), 0u);
    EXPECT_EQ(first.terminate(), 0);
    ServerProgram again({"--port", "0", "--db", db});
    EXPECT_EQ(again.readLine().rfind("listening on", 0), 0u);
    EXPECT_EQ(gameserver::SqlitePlayerStore(db).playerCount(), 1);
}

// Every request answered before SIGTERM has its line in the log when the program has ended,
// also those answered in the last moments.
TEST(ServerProgram, StopWritesTheLineOfEveryAnsweredRequest) {
    testing_support::TempDir dir;
    ServerProgram program({"--port", "0", "--db", dir.file("players.sqlite")});
    std::string banner;
    const int port = program.listeningPort(banner);
    ASSERT_GT(port, 0) << banner;

    // Clients ask until the server has gone; each path is a request of its own in the log.
    constexpr int kClients = 4;
    std::atomic<int> answered{0};
    std::vector<std::vector<std::string>> paths(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            http.set_read_timeout(2, 0);
            for (int i = 0;; ++i) {
                const std::string path = "/answered-" + std::to_string(c) + "-" + std::to_string(i);
                auto result = http.Get(path.c_str());
                if (!result || result->status != 404) return;
                paths[static_cast<std::size_t>(c)].push_back(path);
                ++answered;
            }
        });
    }
    // Its output is not read meanwhile: once the pipe is full, the lines wait in the server for
    // their writer, so those answered last are written at the stop or not at all, however slow
    // the machine is.
    // Its output is not read meanwhile. Once its log's writer is held up by the full pipe, the
    // lines of the requests answered after that wait in the server: they are written at the
    // stop or never, however slow the machine is.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (answered < 2000 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_TRUE(program.waitUntilHeldUpByItsOutput()) << "its output never filled the pipe";
    const int heldUp = answered;
    while (answered < heldUp + 200 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    program.signal(SIGTERM);
    for (std::thread& t : clients) t.join();
    // Stopped but for writing its log, which waits for this reader.
    EXPECT_TRUE(program.waitUntilAtRest()) << "the program did not come to rest after SIGTERM";
    Ending ending = program.waitForExit();
    EXPECT_TRUE(ending.exited && ending.status == 0) << ending.told();
    std::size_t missing = 0, total = 0;
    for (const auto& client : paths) {
        for (const std::string& path : client) {
            ++total;
            if (ending.out.find(" GET " + path + " 404 ") == std::string::npos && ++missing == 1) {
                ADD_FAILURE() << "no log line for " << path;
            }
        }
    }
    EXPECT_GE(total, 2000u);
    EXPECT_EQ(missing, 0u) << "of " << total << " answered requests";
}

// Two server processes behind a load balancer, sharing one PostgreSQL database: every uuid
// sent to both at once gets one id, which either process answers.
TEST(ServerProgram, TwoProcessesOnOnePostgresAgreeOnEveryPlayer) {
    servertest::TestPostgres postgres;
    if (!postgres.running()) {
        // A machine without PostgreSQL skips the test, but an installed one that does not run is a
        // failure.
        if (!postgres.installed()) GTEST_SKIP() << "skipped: " << postgres.why();
        FAIL() << postgres.why();
    }
    // The password is added only to check below that the banner does not repeat it.
    const std::string uri = postgres.createDatabase("game") + "?password=not-shown";
    ServerProgram first({"--port", "0", "--db", uri});
    ServerProgram second({"--port", "0", "--db", uri});
    std::vector<int> ports;
    // Pointers, because a braced list copies its elements, and destroying a copied ServerProgram
    // would kill the server.
    for (ServerProgram* program : {&first, &second}) {
        std::smatch match;
        std::string banner = program->readLine();
        ASSERT_TRUE(std::regex_search(banner, match, std::regex(R"(^listening on 127\.0\.0\.1:(\d+) \(database postgresql://)")))
            << banner;
        EXPECT_EQ(banner.find("not-shown"), std::string::npos) << banner;
        ports.push_back(std::stoi(match[1].str()));
    }

    constexpr std::size_t kPlayers = 200;
    // A fixed seed gives the same random sequence in every run.
    std::mt19937_64 random(5);
    std::vector<std::string> uuids;
    for (std::size_t i = 0; i < kPlayers; ++i) uuids.push_back(servertest::randomUuid(random));
    std::vector<std::string> replies[2];
    std::vector<std::thread> clients;
    for (int side = 0; side < 2; ++side) {
        replies[side].resize(kPlayers);
        // side is copied because the loop goes on changing it. Each thread writes only its own,
        // already sized vector, so no lock is needed; the rest is captured by reference and
        // outlives the join.
        clients.emplace_back([&, side] {
            httplib::Client http("127.0.0.1", ports[static_cast<std::size_t>(side)]);
            http.set_read_timeout(5, 0);
            for (std::size_t i = 0; i < kPlayers; ++i) {
                auto result = http.Post("/api/create_player.php",
                                        "uuid=" + uuids[i] + "&version=1.0.0&os=Android&lang=ja",
                                        "application/x-www-form-urlencoded");
                // A failed request leaves a text that the digits check below rejects.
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
    // Matching replies alone would also pass if all players shared one id.
    EXPECT_EQ(distinct.size(), kPlayers);
    EXPECT_EQ(first.terminate(), 0);
    EXPECT_EQ(second.terminate(), 0);
}

}  // namespace
