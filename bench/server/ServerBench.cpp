// server_bench [--players N] [--clients N] [--date-requests N] [--idle N] [--slow N]
//              [--load-seconds N] [--rounds N] [--wrk-seconds N] [--phases LIST] [--server PATH]
//              [--help]
// Phase "ratio": wrk -t4 -c64 against a bare Boost.Beast server (bare_server, 4 threads) and
// then against game_server, each a process of its own on a fresh SQLite file, for the time
// request and for registrations of new players (the bare server's through the game server's own
// store, so that only the HTTP side differs); prints game_server's rate over the bare one's for
// each pair, --rounds times.
// Phase "throughput": the game server in-process on a free loopback port over a fresh SQLite
// file:
//  1. the clients register the players, each with a kept-alive connection;
//  2. checks that every player got its own id, restarts the server on the same file, and
//     checks that every uuid is found again with its id (in the store and over HTTP);
//  3. the clients ask for the server time.
// Phase "hostile": game_server as a process of its own; this one holds idle connections and
// slow-loris clients (one header byte a second) open against it, opening them again as the
// server's deadlines close them, while a normal client registers and asks for the time, each
// request on a new connection. Reports the normal client's latencies and the server's memory.
// Phase "postgres": two game_server processes on one PostgreSQL that this program starts in a
// temporary directory; the clients register the players through both, then again through the
// other server.
// Prints throughput and latency percentiles of each phase; exits 1 when a check fails.
#include "gameserver/GameServer.h"
#include "gameserver/PostgresPlayerStore.h"
#include "gameserver/SqlitePlayerStore.h"
#include "RandomUuid.h"
#include "Sockets.h"
#include "TestPostgres.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Measures a game server over loopback HTTP and checks its answers. main reads the options into a
// Config, makes a temporary directory and runs the chosen phases in a fixed order. They share one
// check callback, which remembers a failure, and one list of Phase results, printed after the last
// phase. Two phases push their requests through runPhase, where many client threads claim request
// numbers from one counter; the hostile phase times a single client while a Swarm thread keeps its
// connections open. Separate servers are ServerProcess objects, whose port must be read from their
// output before a client can connect.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The result of one timed run. latenciesMs has to be in ascending order before it reaches
// percentile() or print(); runPhase and normalClient sort it as their last step.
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
    std::size_t idle = 10000;
    std::size_t slow = 500;
    std::size_t loadSeconds = 30;
    std::size_t rounds = 3;
    std::size_t wrkThreads = 4;
    std::size_t wrkConnections = 64;
    std::size_t wrkSeconds = 10;
    std::set<std::string> phases = {"ratio", "throughput", "hostile", "postgres"};
};

const char* const kUsage =
    "usage: server_bench [--players N] [--clients N] [--date-requests N] [--idle N] [--slow N]\n"
    "                    [--load-seconds N] [--rounds N] [--wrk-seconds N] [--phases LIST]\n"
    "                    [--server PATH] [--help]\n"
    "  --players N        players registered in the throughput and postgres phases (default 20000)\n"
    "  --clients N        concurrent clients of those phases (default 64)\n"
    "  --date-requests N  time requests of the throughput phase (default 200000)\n"
    "  --idle N           idle connections held open in the hostile phase (default 10000)\n"
    "  --slow N           slow-loris clients of the hostile phase (default 500)\n"
    "  --load-seconds N   length of the hostile phase (default 30)\n"
    "  --rounds N         pairs of wrk runs of the ratio phase, for each request (default 3)\n"
    "  --wrk-seconds N    length of each wrk run (default 10)\n"
    "  --phases LIST      comma-separated: ratio, throughput, hostile, postgres (default all)\n"
    "  --server PATH      the game_server program to run (default the one built beside)\n"
    "The ratio phase and the hostile phase's wrk run need wrk (Debian: apt-get install wrk).\n";

// Runs `count` requests spread over the clients; `request(client, index)` returns the reply
// body, or "" on a transport failure.
Phase runPhase(const std::string& name, const std::vector<int>& ports, std::size_t clients, std::size_t count,
               const std::function<std::string(httplib::Client&, std::size_t)>& request,
               const std::function<bool(std::size_t, const std::string&)>& accept) {
    Phase phase;
    phase.name = name;
    phase.requests = count;
    // The next request number to hand out. Each number goes to exactly one client, so an accept
    // callback may write to slot i of a shared vector without a lock.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> failures{0};
    // One list for each client, so that recording a latency needs no lock; they are joined once
    // the threads have ended.
    std::vector<std::vector<double>> latencies(clients);
    // ready and go form a starting gate: the clients set themselves up, report ready and spin
    // until go is set, which keeps thread creation and setup out of the measured time.
    std::atomic<std::size_t> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (std::size_t c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            // Client c talks to server c modulo their number, as a load balancer would spread them.
            httplib::Client http("127.0.0.1", ports[c % ports.size()]);
            http.set_keep_alive(true);
            http.set_tcp_nodelay(true);
            http.set_connection_timeout(5, 0);
            http.set_read_timeout(5, 0);
            // Room for an even share, to avoid most reallocations between requests: 20000 requests
            // over 64 clients reserve 313 places. A fast client may claim more than that and the
            // list then grows.
            latencies[c].reserve(count / clients + 1);
            ready++;
            while (!go.load()) std::this_thread::yield();
            // A client takes a new number as soon as it is done with the last, so a slow one
            // doesn't hold back a fixed share. With 3 requests the numbers 0, 1 and 2 are served,
            // and whoever draws 3 or more leaves.
            for (std::size_t i = next++; i < count; i = next++) {
                Clock::time_point start = Clock::now();
                std::string reply = request(http, i);
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                // The check runs after the latency is taken, so its cost isn't in the latency,
                // though it is in the length of the phase. It runs on the client threads, several
                // at a time.
                if (!accept(i, reply)) failures++;
            }
        });
    }
    while (ready.load() < clients) std::this_thread::yield();
    // The clock is read before the gate opens, so no request can start ahead of the measured time.
    Clock::time_point start = Clock::now();
    go = true;
    for (std::thread& t : threads) t.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Reading the lists without a lock is possible only after the joins above.
    for (auto& l : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), l.begin(), l.end());
    std::sort(phase.latenciesMs.begin(), phase.latenciesMs.end());
    phase.failures = failures;
    return phase;
}

// Picks the sample nearest to the rank and doesn't interpolate. With 100 samples and p 0.99 the
// index is 0.99 * 99 + 0.5 = 98.51, cut to 98, the second largest. The input must be sorted in
// ascending order; an empty one gives 0.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    std::size_t index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

// The rate is requests over wall time, so it falls with any pause between requests. The maximum is
// simply the last latency, since the list is sorted.
void print(const Phase& phase) {
    std::printf("%-30s %8zu requests %8.2f s %10.0f /s   p50 %6.2f ms  p99 %6.2f ms  max %7.2f ms  failures %zu\n",
                phase.name.c_str(), phase.requests, phase.seconds, static_cast<double>(phase.requests) / phase.seconds,
                percentile(phase.latenciesMs, 0.50), percentile(phase.latenciesMs, 0.99),
                phase.latenciesMs.empty() ? 0.0 : phase.latenciesMs.back(), phase.failures);
}

// A transport failure and any status but 200 both come back as an empty string, which isId
// refuses, so callers need no separate error path.
std::string postBody(httplib::Client& http, const char* path, const std::string& body, const char* type) {
    httplib::Result result = http.Post(path, body, type);
    if (!result || result->status != 200) return "";
    return result->body;
}

// Accepts 1 to 18 decimal digits other than a lone 0. Every 18-digit number fits a 64-bit integer,
// whose largest value has 19 digits, so std::stoll can't overflow on a reply that passed.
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
        // Written by length, because a string_view need not end in a null character.
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    }
};


// Wall-clock seconds since 1970, for comparison with the server's replies. The steady Clock used
// for the latencies has no such fixed starting point.
std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The game_server program the phases run (--server gives another build, for comparisons).
const char* gameServerExecutable = GAME_SERVER_EXECUTABLE;

// game_server (or the bare reference server) as a process of its own, its output in a file.
class ServerProcess {
public:
    ServerProcess(std::vector<std::string> args, const std::string& outputPath,
                  const char* executable = gameServerExecutable)
        : _outputPath(outputPath) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        args.insert(args.begin(), executable);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, executable, &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ServerProcess() {
        if (_pid > 0) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
    }
    pid_t pid() const { return _pid; }
    // The port of its banner line, or -1 when none came within 10 s.
    int port() {
        for (int i = 0; i < 1000 && _pid > 0; ++i) {
            std::ifstream out(_outputPath);
            std::string banner;
            if (std::getline(out, banner)) {
                std::size_t colon = banner.find(':');
                std::size_t space = banner.find(' ', colon == std::string::npos ? 0 : colon);
                if (banner.rfind("listening on ", 0) == 0 && colon != std::string::npos && space != std::string::npos) {
                    return std::atoi(banner.substr(colon + 1, space - colon - 1).c_str());
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }
    // Resident memory now and at its peak, in KiB, from /proc.
    std::pair<long, long> memoryKiB() const {
        std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
        long rss = 0, peak = 0;
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) rss = std::atol(line.c_str() + 6);
            if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
        }
        return {rss, peak};
    }
    // SIGTERM; the exit status, or -1.
    int terminate() { return servertest::terminateAndWait(_pid); }

private:
    pid_t _pid = -1;
    std::string _outputPath;
};

int connectNonBlocking(int port) {
    int sock = servertest::connectLoopback(port);
    if (sock >= 0) {
        ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
        // Not handed to wrk, which takes only descriptors below a bound of its own.
        ::fcntl(sock, F_SETFD, FD_CLOEXEC);
    }
    return sock;
}

// Idle connections and slow-loris clients held open against a server on one thread: every
// connection the server closes is opened again at once, as an attacker would.
class Swarm {
public:
    // Only stores the numbers; connections are opened by the thread that start() creates. From
    // then on that thread alone uses the epoll descriptor, the connection table, the socket set
    // and the pending list, and other threads see only the atomic members.
    Swarm(int port, std::size_t idle, std::size_t slow) : _port(port), _idle(idle), _slow(slow) {}
    ~Swarm() { stop(); }

    void start() { _thread = std::thread([this] { run(); }); }
    // Can be called twice, as happens when hostilePhase stops the swarm and the destructor does so
    // again: the second call finds nothing to join. It returns after the thread has closed its
    // sockets.
    void stop() {
        _stopping = true;
        if (_thread.joinable()) _thread.join();
    }
    std::size_t open() const { return _open; }
    std::size_t reopened() const { return _reopened; }
    std::size_t timedOut() const { return _timedOut; }
    std::size_t failedConnects() const { return _failedConnects; }
    bool ready() const { return _ready; }
    // Lowers the minimum when fewer connections are open than at earlier samples. The compare and
    // the store are two steps, so only one thread may call this; here that is the one running
    // normalClient.
    void sample() {
        std::size_t now = _open;
        if (now < _fewestOpen) _fewestOpen = now;
    }
    std::size_t fewestOpen() const { return _fewestOpen; }

private:
    struct Connection {
        bool slow = false;
        // How many bytes of the unfinished request have gone out, which is also the position of
        // the next one.
        std::size_t sent = 0;
    };

    void add(bool slow) {
        int sock = connectNonBlocking(_port);
        if (sock < 0) {
            // Counts attempts and not connections: one that fails three times before it succeeds
            // adds 3. The run loop tries the pending ones again on each pass.
            _failedConnects++;
            _pending.push_back(slow);
            return;
        }
        // The table is indexed by socket number. The system hands out the lowest free number, so
        // the table stays about as long as the highest one in use.
        if (static_cast<std::size_t>(sock) >= _connections.size()) _connections.resize(static_cast<std::size_t>(sock) + 1);
        // Overwrites what an earlier connection with the same number left, so a slow one starts
        // again at the first byte of its request.
        _connections[static_cast<std::size_t>(sock)] = {slow, 0};
        _used.insert(sock);
        epoll_event event{};
        // EPOLLRDHUP reports that the server has closed its side, and EPOLLIN that there are bytes
        // to read, such as a reply sent before closing.
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = sock;
        ::epoll_ctl(_epoll, EPOLL_CTL_ADD, sock, &event);
        _open++;
    }

    void drop(int sock) {
        ::epoll_ctl(_epoll, EPOLL_CTL_DEL, sock, nullptr);
        ::close(sock);
        _used.erase(sock);
        _open--;
    }

    void run() {
        _epoll = ::epoll_create1(0);
        // The first _idle connections send nothing and the rest are slow ones: with 2 idle and 1
        // slow, numbers 0 and 1 are idle and number 2 is slow.
        for (std::size_t i = 0; i < _idle + _slow; ++i) add(i >= _idle);
        // Set once every connection has been tried, even if some failed and are still pending.
        _ready = true;
        // The start of a request that never gets finished. These 56 bytes take 56 seconds at one a
        // second; after them the padding header is fed with the letter a without end, so the blank
        // line that closes the head never comes.
        static const std::string head = "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nX-Padding: ";
        Clock::time_point nextByte = Clock::now();
        std::vector<epoll_event> events(1024);
        while (!_stopping) {
            // The 50 ms limit lets the loop come round without any event, to see _stopping, retry
            // failed connects and send the bytes that are due. On an error n is -1 and the loop
            // over the events is skipped.
            int n = ::epoll_wait(_epoll, events.data(), static_cast<int>(events.size()), 50);
            for (int i = 0; i < n; ++i) {
                int sock = events[static_cast<std::size_t>(i)].data.fd;
                char buffer[1024];
                ssize_t got;
                bool closed = false;
                // Reads until nothing is left before looking at the close flags, so that a 408
                // sent just before the server closed is still counted.
                while ((got = ::recv(sock, buffer, sizeof buffer, 0)) > 0) {
                    if (std::string_view(buffer, static_cast<std::size_t>(got)).find(" 408 ") != std::string_view::npos) {
                        _timedOut++;
                    }
                }
                // A result of 0 means the server closed the connection. EAGAIN or EWOULDBLOCK only
                // mean that the socket is drained for now, and the connection stays.
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) closed = true;
                if (events[static_cast<std::size_t>(i)].events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) closed = true;
                if (closed) {
                    // Must be read before drop() and add(), because the new connection may get the
                    // same socket number and overwrite this entry.
                    bool slow = _connections[static_cast<std::size_t>(sock)].slow;
                    drop(sock);
                    _reopened++;
                    add(slow);
                }
            }
            std::vector<bool> retry;
            // Swapped out first because add() puts a connection that fails again on _pending. This
            // way the list isn't changed while it is walked, and each one is tried once a pass.
            retry.swap(_pending);
            for (bool slow : retry) add(slow);
            if (Clock::now() >= nextByte) {
                // Steps from the planned time and not from now, so a late pass doesn't shift the
                // schedule; missed seconds are made up on the following passes.
                nextByte += std::chrono::seconds(1);
                for (int sock : _used) {
                    Connection& c = _connections[static_cast<std::size_t>(sock)];
                    if (!c.slow) continue;
                    char byte = c.sent < head.size() ? head[c.sent] : 'a';
                    // The position advances only when the byte was taken, so a full send buffer
                    // doesn't leave a hole in the request. MSG_NOSIGNAL turns a write to a closed
                    // connection into an error instead of a signal.
                    if (::send(sock, &byte, 1, MSG_NOSIGNAL) == 1) c.sent++;
                }
            }
        }
        // Walks a copy, since drop() erases from _used and would invalidate the iterator.
        for (int sock : std::vector<int>(_used.begin(), _used.end())) drop(sock);
        ::close(_epoll);
    }

    int _port;
    std::size_t _idle, _slow;
    int _epoll = -1;
    std::vector<Connection> _connections;  // by socket
    std::set<int> _used;
    std::vector<bool> _pending;  // connections to open again after a failed connect
    std::thread _thread;
    std::atomic<bool> _stopping{false};
    std::atomic<bool> _ready{false};
    // Starts at the largest value so that the first sample always replaces it.
    std::atomic<std::size_t> _fewestOpen{SIZE_MAX};
    std::atomic<std::size_t> _open{0}, _reopened{0}, _timedOut{0}, _failedConnects{0};
};

using Check = std::function<void(bool, const std::string&)>;

// The position in the list is the request number, so uuid i belongs to slot i of the ids kept by
// the phases.
std::vector<std::string> randomUuids(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<std::string> uuids(count);
    for (std::string& uuid : uuids) uuid = servertest::randomUuid(random);
    return uuids;
}

std::string registerPlayer(httplib::Client& http, const std::string& uuid) {
    return postBody(http, "/api/create_player.php", "uuid=" + uuid + "&version=1.0.0&os=Android&lang=ja",
                    "application/x-www-form-urlencoded");
}

// What wrk reports of one run.
struct WrkRun {
    bool ran = false;
    double perSecond = 0;
    double p99Ms = 0;
    std::size_t requests = 0;
    std::size_t errors = 0;  // socket errors, time-outs and replies other than 2xx
    std::string output;
};

std::string wrkPath() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        std::string candidate = folder + "/wrk";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

double wrkMilliseconds(const std::string& value) {
    double number = std::atof(value.c_str());
    if (value.find("us") != std::string::npos) return number / 1000;
    if (value.find("ms") != std::string::npos) return number;
    if (value.find('s') != std::string::npos) return number * 1000;
    return number;
}

// wrk -t4 -c64 (by default) against a server on loopback, POSTing what the script writes.
WrkRun runWrk(const std::string& wrk, int port, const std::string& path, const std::string& script,
              const Config& config) {
    WrkRun run;
    const std::string command = wrk + " -t" + std::to_string(config.wrkThreads) + " -c" +
                                std::to_string(config.wrkConnections) + " -d" + std::to_string(config.wrkSeconds) +
                                "s --latency -s " + script + " http://127.0.0.1:" + std::to_string(port) + path +
                                " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.output.append(chunk, n);
    run.ran = ::pclose(pipe) == 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "Requests/sec:") words >> run.perSecond;
        if (first == "99%") {
            std::string value;
            words >> value;
            run.p99Ms = wrkMilliseconds(value);
        }
        if (line.find("requests in") != std::string::npos) run.requests = std::strtoull(first.c_str(), nullptr, 10);
        if (first == "Non-2xx" || first == "Socket") {
            // "Non-2xx or 3xx responses: 12", "Socket errors: connect 0, read 0, write 0, timeout 0"
            std::string word;
            while (words >> word) {
                if (!word.empty() && std::isdigit(static_cast<unsigned char>(word[0]))) run.errors += std::stoul(word);
            }
        }
    }
    return run;
}

// The wrk scripts: the time request, and registrations of new players (a uuid of its own for
// every request: the wrk thread's number and a counter).
void writeWrkScripts(const std::filesystem::path& dir) {
    std::ofstream(dir / "date.lua") << "wrk.method = \"POST\"\nwrk.body = \"\"\n";
    std::ofstream(dir / "register.lua")
        << "local threads = 0\n"
           "function setup(thread)\n  threads = threads + 1\n  thread:set(\"number\", threads)\nend\n"
           "local sent = 0\n"
           "function request()\n"
           "  sent = sent + 1\n"
           "  local uuid = string.format(\"%08x-0000-4000-8000-%012x\", number, sent)\n"
           "  return wrk.format(\"POST\", nil, {[\"Content-Type\"] = \"application/x-www-form-urlencoded\"},\n"
           "    \"uuid=\" .. uuid .. \"&version=1.0.0&os=Android&lang=ja\")\n"
           "end\n";
}

void printWrk(const char* server, const char* what, const WrkRun& run) {
    std::printf("ratio: %-11s %-9s %10.0f /s   p99 %7.2f ms   %9zu requests   %zu errors\n", server, what,
                run.perSecond, run.p99Ms, run.requests, run.errors);
    std::fflush(stdout);
}

// The bare Boost.Beast server and game_server, one right after the other, for the time request
// and for registrations of new players, each on a fresh SQLite file; prints the ratio of each
// pair.
void ratioPhase(const Config& config, const std::filesystem::path& dir, const Check& check,
                std::vector<std::string>& summary) {
    const std::string wrk = wrkPath();
    if (wrk.empty()) {
        return check(false, "the ratio phase needs wrk on the PATH (Debian: apt-get install wrk)");
    }
    writeWrkScripts(dir);
    struct Kind {
        const char* name;
        const char* path;
        const char* script;
    };
    const Kind kinds[] = {{"get_date", "/api/get_date.php", "date.lua"},
                          {"register", "/api/create_player.php", "register.lua"}};
    // The bare server as Beast's example builds it, the same with a loop per thread, then
    // game_server.
    struct Side {
        const char* name;
        bool bare;
        bool loopPerThread;
    };
    const Side sides[] = {{"bare", true, false}, {"bare-loops", true, true}, {"game_server", false, false}};
    for (std::size_t round = 1; round <= config.rounds; ++round) {
        for (const Kind& kind : kinds) {
            const std::string tag = std::string(kind.name) + "-" + std::to_string(round);
            WrkRun runs[3];
            for (int i = 0; i < 3; ++i) {
                const Side& side = sides[i];
                const std::string db = (dir / (std::string(side.name) + "-" + tag + ".sqlite")).string();
                std::vector<std::string> args = {"--port", "0", "--db", db};
                if (side.bare) args.insert(args.end(), {"--threads", "4"});
                if (side.loopPerThread) args.push_back("--loop-per-thread");
                ServerProcess server(args, (dir / (std::string(side.name) + "-" + tag + ".log")).string(),
                                     side.bare ? BARE_SERVER_EXECUTABLE : gameServerExecutable);
                const int port = server.port();
                if (port <= 0) return check(false, std::string(side.name) + " started");
                WrkRun& run = runs[i];
                run = runWrk(wrk, port, kind.path, (dir / kind.script).string(), config);
                if (!run.ran) std::printf("%s", run.output.c_str());
                printWrk(side.name, kind.name, run);
                // The bare servers have no say in what is checked: their errors are only shown.
                if (side.bare) continue;
                check(run.ran && run.errors == 0, std::string("game_server ") + kind.name + ": every request answered 2xx");
                check(server.terminate() == 0, "game_server stopped by SIGTERM with status 0");
                if (std::string(kind.name) == "register") {
                    gameserver::SqlitePlayerStore stored(db);
                    // wrk counts the replies it read whole; a request in flight at its end may
                    // have been stored without one.
                    const auto rows = static_cast<std::size_t>(stored.playerCount());
                    check(rows >= run.requests && rows <= run.requests + config.wrkConnections,
                          std::to_string(rows) + " players stored for " + std::to_string(run.requests) + " replies");
                }
            }
            auto ratio = [&](int bare) { return runs[bare].perSecond > 0 ? runs[2].perSecond / runs[bare].perSecond : 0; };
            char line[200];
            std::snprintf(line, sizeof line,
                          "ratio %-8s round %zu: game_server %.0f /s; bare %.0f /s: %.2f; bare with a loop per thread "
                          "%.0f /s: %.2f",
                          kind.name, round, runs[2].perSecond, runs[0].perSecond, ratio(0), runs[1].perSecond, ratio(1));
            std::printf("%s\n", line);
            std::fflush(stdout);
            summary.push_back(line);
        }
    }
}

void throughputPhase(const Config& config, const std::filesystem::path& dir, const Check& check,
                     std::vector<Phase>& phases) {
    const std::string dbPath = (dir / "players.sqlite").string();
    const std::vector<std::string> uuids = randomUuids(config.players, 20240601);
    std::vector<std::string> ids(config.players);
    auto registration = [&](httplib::Client& http, std::size_t i) { return registerPlayer(http, uuids[i]); };
    gameserver::ServerSettings settings;
    // Port 0 asks the system for any free port; start() returns the one that was taken.
    settings.port = 0;
    settings.threads = static_cast<int>(config.clients) * 2;
    {
        LogFile log((dir / "server-1.log").string());
        // The callback refers to the log of this block, so the log is declared before the server
        // and outlives it. The second block sets a new callback, because this log is gone by then.
        settings.log = [&log](std::string_view line) { log.write(line); };
        gameserver::SqlitePlayerStore store(dbPath);
        gameserver::GameServer server(store, settings);
        int port = server.start();
        if (port <= 0) return check(false, "server started");
        phases.push_back(runPhase("register new players", {port}, config.clients, config.players, registration,
                                  [&](std::size_t i, const std::string& reply) {
                                      // The reply is kept for the later comparison, whether or not
                                      // it is an id. Each client writes only the slot of the
                                      // number it claimed.
                                      ids[i] = reply;
                                      return isId(reply);
                                  }));
        server.stop();
        check(phases.back().failures == 0, "every registration answered an id");
        // A set drops repeats, so the replies 7, 8 and 8 leave 2 for 3 players and the check
        // fails.
        std::set<std::string> distinct(ids.begin(), ids.end());
        check(distinct.size() == config.players, std::to_string(distinct.size()) + " distinct ids");
        check(store.playerCount() == static_cast<std::int64_t>(config.players),
              std::to_string(store.playerCount()) + " rows stored");
    }
    {
        // Restarted on the same file.
        LogFile log((dir / "server-2.log").string());
        settings.log = [&log](std::string_view line) { log.write(line); };
        // The first store was destroyed at the end of its block, so this one knows only what was
        // written to the file. It is asked directly before the server starts, which tells a
        // storage failure from an HTTP one.
        gameserver::SqlitePlayerStore store(dbPath);
        std::size_t found = 0;
        for (std::size_t i = 0; i < uuids.size(); ++i) {
            std::optional<std::int64_t> id = store.findPlayer(uuids[i]);
            if (id && std::to_string(*id) == ids[i]) found++;
        }
        check(found == config.players, std::to_string(found) + " uuids found again with their ids after a restart");
        gameserver::GameServer server(store, settings);
        int port = server.start();
        if (port <= 0) return check(false, "server restarted");
        phases.push_back(runPhase("register known players", {port}, config.clients, config.players, registration,
                                  [&](std::size_t i, const std::string& reply) { return reply == ids[i]; }));
        check(phases.back().failures == 0, "every known uuid answered its first id over HTTP");
        check(store.playerCount() == static_cast<std::int64_t>(config.players), "no row added by the repeats");

        // Taken once for the whole run, so the allowed 600 seconds have to cover the length of the
        // run too. isId comes first in the condition to keep std::stoll from throwing on an empty
        // or non-numeric reply.
        const std::int64_t now = unixNow();
        phases.push_back(runPhase(
            "server time", {port}, config.clients, config.dateRequests,
            [](httplib::Client& http, std::size_t) { return postBody(http, "/api/get_date.php", "", ""); },
            [now](std::size_t, const std::string& reply) {
                return isId(reply) && std::llabs(std::stoll(reply) - now) < 600;
            }));
        check(phases.back().failures == 0, "every time request answered the time");
        server.stop();
    }
}

// One client registering new players and asking for the time in turn, each request on a new
// connection as the game sends it, for the given time. Samples the server's memory and the
// swarm's open connections on the way when given.
std::vector<Phase> normalClient(int port, std::size_t seconds, const std::string& label, ServerProcess* server,
                                Swarm* swarm, long* peakRss) {
    Phase registrations, dates;
    registrations.name = "register " + label;
    dates.name = "get_date " + label;
    // The seed depends on the length, so with the default load time the two runs use different
    // uuids: 11 seconds give 788 and 30 give 807.
    std::mt19937_64 random(777 + seconds);
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(seconds);
    Clock::time_point nextSample = start;
    while (Clock::now() < end) {
        // Registers, then asks for the time. The client object is made anew for each request, so
        // the cost of connecting is part of each latency. The end time is checked only between
        // pairs, so the last pair may run past it.
        for (Phase* phase : {&registrations, &dates}) {
            httplib::Client http("127.0.0.1", port);
            http.set_connection_timeout(5, 0);
            http.set_read_timeout(5, 0);
            http.set_write_timeout(5, 0);
            std::string uuid = servertest::randomUuid(random);
            Clock::time_point sent = Clock::now();
            std::string reply = phase == &registrations ? registerPlayer(http, uuid)
                                                        : postBody(http, "/api/get_date.php", "", "");
            phase->latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            phase->requests++;
            if (!isId(reply)) phase->failures++;
        }
        // The first pass takes a sample, and later ones follow about every half second. The run
        // without a swarm passes null pointers and samples nothing.
        if (Clock::now() >= nextSample) {
            nextSample += std::chrono::milliseconds(500);
            if (server && peakRss) *peakRss = std::max(*peakRss, server->memoryKiB().first);
            if (swarm) swarm->sample();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The real length, pauses included, is given to both results. Their printed rates therefore
    // show the pace of this one client and not what the server could bear.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<Phase> both = {registrations, dates};
    for (Phase& phase : both) {
        phase.seconds = elapsed;
        std::sort(phase.latenciesMs.begin(), phase.latenciesMs.end());
    }
    return both;
}

void hostilePhase(const Config& config, const std::filesystem::path& dir, const Check& check,
                  std::vector<Phase>& phases, std::vector<std::string>& summary) {
    ServerProcess server({"--port", "0", "--db", (dir / "hostile.sqlite").string()},
                         (dir / "hostile-server.log").string());
    const int port = server.port();
    if (port <= 0) return check(false, "game_server started");
    std::printf("hostile: game_server pid %d on port %d; then %zu idle and %zu slow-loris connections\n",
                static_cast<int>(server.pid()), port, config.idle, config.slow);
    std::fflush(stdout);

    // The same client first alone, for a baseline of what the disk and machine give.
    std::vector<Phase> alone = normalClient(port, config.loadSeconds / 3 + 1, "alone", nullptr, nullptr, nullptr);
    for (Phase& phase : alone) phases.push_back(std::move(phase));

    Swarm swarm(port, config.idle, config.slow);
    swarm.start();
    while (!swarm.ready()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::printf("hostile: %zu connections open (%zu connects failed); the normal client starts\n", swarm.open(),
                swarm.failedConnects());
    std::fflush(stdout);
    long peakRss = 0;
    std::size_t fewestOpen = swarm.open();
    std::vector<Phase> loaded = normalClient(port, config.loadSeconds, "under load", &server, &swarm, &peakRss);
    // Then wrk's kept-alive clients beside the same swarm.
    const std::string wrk = wrkPath();
    if (wrk.empty()) {
        check(false, "the hostile phase's wrk run needs wrk on the PATH (Debian: apt-get install wrk)");
    } else {
        writeWrkScripts(dir);
        WrkRun run = runWrk(wrk, port, "/api/get_date.php", (dir / "date.lua").string(), config);
        swarm.sample();
        if (!run.ran || run.errors > 0) std::printf("%s", run.output.c_str());
        char line[160];
        std::snprintf(line, sizeof line, "hostile: wrk get_date beside %zu idle + %zu slow-loris: %.0f /s, p99 %.2f ms, %zu errors",
                      config.idle, config.slow, run.perSecond, run.p99Ms, run.errors);
        std::printf("%s\n", line);
        summary.push_back(line);
        check(run.ran && run.errors == 0, "every wrk request beside the swarm answered 2xx");
        check(run.p99Ms <= 20, "wrk's p99 beside the swarm at 20 ms or less");
    }
    fewestOpen = swarm.fewestOpen();
    const long highWater = server.memoryKiB().second;
    swarm.stop();
    const Phase& registrations = loaded[0];
    const Phase& dates = loaded[1];
    phases.insert(phases.end(), loaded.begin(), loaded.end());
    std::printf("hostile: %zu connections reopened after the server closed them (%zu of them with a 408), at least "
                "%zu open at every sample\n",
                swarm.reopened(), swarm.timedOut(), fewestOpen);
    std::printf("hostile: server resident memory peak %.1f MiB (sampled %.1f MiB)\n", highWater / 1024.0,
                peakRss / 1024.0);
    check(registrations.failures == 0 && dates.failures == 0, "every request of the normal client answered");
    check(percentile(registrations.latenciesMs, 0.99) < 100 && percentile(dates.latenciesMs, 0.99) < 100,
          "p99 of the normal client under 100 ms");
    check(highWater < 256 * 1024, "server memory under 256 MiB");
    check(server.terminate() == 0, "game_server stopped by SIGTERM with status 0");
    std::ifstream log((dir / "hostile-server.log").string());
    std::size_t incomplete = 0;
    for (std::string line; std::getline(log, line);) incomplete += line.find(" incomplete-head ") != std::string::npos;
    std::printf("hostile: %zu log lines of heads never completed\n", incomplete);
}

// Two game_server processes on one PostgreSQL (started here, syncs on), the clients spread
// over both as by a load balancer: new players, then the same players through the other server.
void postgresPhase(const Config& config, const std::filesystem::path& dir, const Check& check,
                   std::vector<Phase>& phases) {
    // Declared first so that the database outlives the server processes and the store that use it.
    servertest::TestPostgres postgres(true);
    if (!postgres.running()) return check(false, "PostgreSQL started: " + postgres.why());
    const std::string uri = postgres.createDatabase("bench");
    // Held by pointer because the destructor kills the process: a growing vector of plain objects
    // would copy them and, on destroying the old ones, kill servers still in use.
    std::vector<std::unique_ptr<ServerProcess>> servers;
    std::vector<int> ports;
    for (int i = 0; i < 2; ++i) {
        servers.push_back(std::make_unique<ServerProcess>(
            std::vector<std::string>{"--port", "0", "--db", uri, "--threads", std::to_string(config.clients)},
            (dir / ("postgres-server-" + std::to_string(i) + ".log")).string()));
        ports.push_back(servers.back()->port());
        if (ports.back() <= 0) return check(false, "game_server " + std::to_string(i) + " started on PostgreSQL");
    }
    std::printf("postgres: two game_server processes on ports %d and %d, database %s\n", ports[0], ports[1],
                uri.c_str());
    std::fflush(stdout);
    const std::vector<std::string> uuids = randomUuids(config.players, 424242);
    std::vector<std::string> ids(config.players);
    auto registration = [&](httplib::Client& http, std::size_t i) { return registerPlayer(http, uuids[i]); };
    phases.push_back(runPhase("postgres: new, 2 servers", ports, config.clients, config.players, registration,
                              [&](std::size_t i, const std::string& reply) {
                                  ids[i] = reply;
                                  return isId(reply);
                              }));
    check(phases.back().failures == 0, "every registration through the two servers answered an id");
    std::set<std::string> distinct(ids.begin(), ids.end());
    check(distinct.size() == config.players, std::to_string(distinct.size()) + " distinct ids");
    // Opened from this process straight on the database, so the row count doesn't rely on what the
    // servers answer.
    gameserver::PostgresPlayerStore store(uri, 2);
    check(store.playerCount() == static_cast<std::int64_t>(config.players),
          std::to_string(store.playerCount()) + " rows stored");
    // Client 0 now talks to the second server and client 1 to the first, and so on in turn.
    std::vector<int> swapped = {ports[1], ports[0]};
    phases.push_back(runPhase("postgres: known, 2 servers", swapped, config.clients, config.players, registration,
                              [&](std::size_t i, const std::string& reply) { return reply == ids[i]; }));
    check(phases.back().failures == 0, "every known uuid answered its first id through the other server");
    check(store.playerCount() == static_cast<std::int64_t>(config.players), "no row added by the repeats");
    for (auto& server : servers) check(server->terminate() == 0, "game_server stopped by SIGTERM with status 0");
}

// Takes the whole text or nothing: "12x" leaves an x unread and is refused, as is an empty text.
// The minus sign needs its own test because strtoull accepts "-5" and wraps it to a huge number.
// out is untouched on failure.
bool parseCount(const char* text, std::size_t& out) {
    char* end = nullptr;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (!*text || *end || text[0] == '-') return false;
    out = static_cast<std::size_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Config config;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::size_t* target = arg == "--players"         ? &config.players
                              : arg == "--clients"       ? &config.clients
                              : arg == "--date-requests" ? &config.dateRequests
                              : arg == "--idle"          ? &config.idle
                              : arg == "--slow"          ? &config.slow
                              : arg == "--load-seconds"  ? &config.loadSeconds
                              : arg == "--rounds"        ? &config.rounds
                              : arg == "--wrk-seconds"   ? &config.wrkSeconds
                                                         : nullptr;
        const bool named = arg == "--phases" || arg == "--server";
        if (i + 1 >= argc || (!target && !named)) {
            std::fprintf(stderr, "server_bench: %s %s\n%s", target || named ? "no value for" : "unknown option",
                         arg.c_str(), kUsage);
            return 2;
        }
        const char* value = argv[++i];
        if (arg == "--server") {
            gameServerExecutable = value;
            continue;
        }
        if (target) {
            if (!parseCount(value, *target)) {
                std::fprintf(stderr, "server_bench: bad number %s for %s\n%s", value, arg.c_str(), kUsage);
                return 2;
            }
            continue;
        }
        config.phases.clear();
        std::stringstream list(value);
        for (std::string phase; std::getline(list, phase, ',');) {
            if (phase != "ratio" && phase != "throughput" && phase != "hostile" && phase != "postgres") {
                std::fprintf(stderr, "server_bench: unknown phase %s\n%s", phase.c_str(), kUsage);
                return 2;
            }
            config.phases.insert(phase);
        }
    }
    if (config.players == 0 || config.clients == 0 || config.loadSeconds == 0 || config.rounds == 0 ||
        config.wrkSeconds == 0) {
        std::fprintf(stderr, "server_bench: players, clients, rounds and seconds must be at least 1\n%s", kUsage);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("server_bench: open-file limit %llu\n",
                static_cast<unsigned long long>(gameserver::raiseOpenFileLimit()));

    std::string pattern = (std::filesystem::temp_directory_path() / "server-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const std::filesystem::path dir = pattern;
    std::printf("server_bench: %zu players, %zu clients, %zu time requests, %u hardware threads, in %s\n",
                config.players, config.clients, config.dateRequests, std::thread::hardware_concurrency(),
                dir.c_str());

    bool ok = true;
    Check check = [&](bool passed, const std::string& what) {
        std::printf("check: %-60s %s\n", what.c_str(), passed ? "ok" : "FAILED");
        std::fflush(stdout);
        ok = ok && passed;
    };
    std::vector<Phase> phases;
    std::vector<std::string> summary;
    if (config.phases.count("ratio")) ratioPhase(config, dir, check, summary);
    if (config.phases.count("throughput")) throughputPhase(config, dir, check, phases);
    if (config.phases.count("hostile")) hostilePhase(config, dir, check, phases, summary);
    if (config.phases.count("postgres")) postgresPhase(config, dir, check, phases);

    std::printf("\n");
    for (const Phase& phase : phases) print(phase);
    for (const std::string& line : summary) std::printf("%s\n", line.c_str());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return ok ? 0 : 1;
}
