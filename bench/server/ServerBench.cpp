// server_bench [--players N] [--clients N] [--date-requests N]
// Starts the game server in-process on a free loopback port over a fresh SQLite file, then:
//  1. the clients register the players, each with a kept-alive connection;
//  2. checks that every player got its own id, restarts the server on the same file, and
//     checks that every uuid is found again with its id (in the store and over HTTP);
//  3. the clients ask for the server time.
// Prints throughput and latency percentiles of each phase; exits 1 when a check fails.
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"
#include "RandomUuid.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Phase {
    std::string name;
    std::size_t requests = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
    std::size_t failures = 0;
};

struct Config {
    std::size_t players = 20000;
    std::size_t clients = 64;
    std::size_t dateRequests = 200000;
};

// Runs `count` requests spread over the clients; `request(client, index)` returns the reply
// body, or "" on a transport failure.
Phase runPhase(const std::string& name, int port, std::size_t clients, std::size_t count,
               const std::function<std::string(httplib::Client&, std::size_t)>& request,
               const std::function<bool(std::size_t, const std::string&)>& accept) {
    Phase phase;
    phase.name = name;
    phase.requests = count;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failures{0};
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<std::size_t> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            httplib::Client http("127.0.0.1", port);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            http.set_connection_timeout(5, 0);
            http.set_read_timeout(5, 0);
            latencies[c].reserve(count / clients + 1);
            ready++;
            while (!go.load()) std::this_thread::yield();
            for (std::size_t i = next++; i < count; i = next++) {
                Clock::time_point start = Clock::now();
                std::string reply = request(http, i);
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                if (!accept(i, reply)) failures++;
            }
        });
    }
    while (ready.load() < clients) std::this_thread::yield();
    Clock::time_point start = Clock::now();
    go = true;
    for (std::thread& t : threads) t.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& l : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), l.begin(), l.end());
    std::sort(phase.latenciesMs.begin(), phase.latenciesMs.end());
    phase.failures = failures;
    return phase;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    std::size_t index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

void print(const Phase& phase) {
    std::printf("%-28s %8zu requests %8.2f s %10.0f /s   p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  failures %zu\n",
                phase.name.c_str(), phase.requests, phase.seconds, static_cast<double>(phase.requests) / phase.seconds,
                percentile(phase.latenciesMs, 0.50), percentile(phase.latenciesMs, 0.99),
                phase.latenciesMs.empty() ? 0.0 : phase.latenciesMs.back(), phase.failures);
}

std::string postBody(httplib::Client& http, const char* path, const std::string& body, const char* type) {
    httplib::Result result = http.Post(path, body, type);
    if (!result || result->status != 200) return "";
    return result->body;
}

bool isId(const std::string& reply) {
    return !reply.empty() && reply.size() < 19 && reply.find_first_not_of("0123456789") == std::string::npos &&
           reply != "0";
}

// The server's log goes to a file, flushed per line as the program does with its output.
struct LogFile {
    FILE* file;
    explicit LogFile(const std::string& path) : file(std::fopen(path.c_str(), "w")) {}
    ~LogFile() {
        if (file) std::fclose(file);
    }
    void write(std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Config config;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i];
        std::size_t value = static_cast<std::size_t>(std::strtoull(argv[i + 1], nullptr, 10));
        if (arg == "--players") config.players = value;
        else if (arg == "--clients") config.clients = value;
        else if (arg == "--date-requests") config.dateRequests = value;
        else {
            std::fprintf(stderr, "usage: server_bench [--players N] [--clients N] [--date-requests N]\n");
            return 2;
        }
    }
    if (config.players == 0 || config.clients == 0) return 2;

    std::string pattern = (std::filesystem::temp_directory_path() / "server-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    const std::string dbPath = (dir / "players.sqlite").string();
    std::printf("server_bench: %zu players, %zu clients, %zu time requests, %u hardware threads, database %s\n",
                config.players, config.clients, config.dateRequests, std::thread::hardware_concurrency(),
                dbPath.c_str());

    std::mt19937_64 random(20240601);
    std::vector<std::string> uuids(config.players);
    for (std::string& uuid : uuids) uuid = servertest::randomUuid(random);
    std::vector<std::string> ids(config.players);
    bool ok = true;
    auto check = [&](bool passed, const std::string& what) {
        std::printf("check: %-60s %s\n", what.c_str(), passed ? "ok" : "FAILED");
        ok = ok && passed;
    };
    auto registration = [&](httplib::Client& http, std::size_t i) {
        return postBody(http, "/api/create_player.php",
                        "uuid=" + uuids[i] + "&version=1.0.0&os=Android&lang=ja", "application/x-www-form-urlencoded");
    };
    gameserver::ServerSettings settings;
    settings.port = 0;
    settings.threads = static_cast<int>(config.clients) * 2;

    std::vector<Phase> phases;
    {
        LogFile log((dir / "server-1.log").string());
        settings.log = [&log](std::string_view line) { log.write(line); };
        gameserver::SqlitePlayerStore store(dbPath);
        gameserver::GameServer server(store, settings);
        int port = server.start();
        if (port <= 0) return 1;
        phases.push_back(runPhase("register new players", port, config.clients, config.players, registration,
                                  [&](std::size_t i, const std::string& reply) {
                                      ids[i] = reply;
                                      return isId(reply);
                                  }));
        server.stop();
        check(phases.back().failures == 0, "every registration answered an id");
        std::set<std::string> distinct(ids.begin(), ids.end());
        check(distinct.size() == config.players, std::to_string(distinct.size()) + " distinct ids");
        check(store.playerCount() == static_cast<std::int64_t>(config.players),
              std::to_string(store.playerCount()) + " rows stored");
    }
    {
        // Restarted on the same file.
        LogFile log((dir / "server-2.log").string());
        settings.log = [&log](std::string_view line) { log.write(line); };
        gameserver::SqlitePlayerStore store(dbPath);
        std::size_t found = 0;
        for (std::size_t i = 0; i < uuids.size(); ++i) {
            std::optional<std::int64_t> id = store.findPlayer(uuids[i]);
            if (id && std::to_string(*id) == ids[i]) found++;
        }
        check(found == config.players, std::to_string(found) + " uuids found again with their ids after a restart");
        gameserver::GameServer server(store, settings);
        int port = server.start();
        if (port <= 0) return 1;
        phases.push_back(runPhase("register known players", port, config.clients, config.players, registration,
                                  [&](std::size_t i, const std::string& reply) { return reply == ids[i]; }));
        check(phases.back().failures == 0, "every known uuid answered its first id over HTTP");
        check(store.playerCount() == static_cast<std::int64_t>(config.players), "no row added by the repeats");

        const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        phases.push_back(runPhase(
            "server time", port, config.clients, config.dateRequests,
            [](httplib::Client& http, std::size_t) { return postBody(http, "/api/get_date.php", "", ""); },
            [now](std::size_t, const std::string& reply) {
                return isId(reply) && std::llabs(std::stoll(reply) - now) < 600;
            }));
        check(phases.back().failures == 0, "every time request answered the time");
        server.stop();
    }

    std::printf("\n");
    for (const Phase& phase : phases) print(phase);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok ? 0 : 1;
}
