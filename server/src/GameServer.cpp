#include "gameserver/GameServer.h"

#include "Pages.h"
#include "Validation.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <filesystem>

namespace gameserver {

namespace {

constexpr std::size_t kMaxBody = 4096;
constexpr std::size_t kMaxVersion = 32;
constexpr std::size_t kMaxOs = 32;
constexpr std::size_t kMaxLang = 16;
constexpr time_t kKeepAliveSeconds = 2;
constexpr std::size_t kKeepAliveRequests = 100;
constexpr time_t kIoTimeoutSeconds = 5;
constexpr int kListenBacklog = 512;

constexpr const char* kCreatePlayer = "/api/create_player.php";
constexpr const char* kGetDate = "/api/get_date.php";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";

const char* const kMaintenanceReply = "-9999";
// Registration failures the client can be told apart (see server/README.md).
const char* const kBadForm = "-1";
const char* const kBadUuid = "-2";
const char* const kBadField = "-3";
const char* const kStorageFailure = "-4";

using Clock = std::chrono::steady_clock;

// What the handlers tell the log line of the request they serve; a request runs from the
// pre-routing hook to the logger on one worker thread.
thread_local Clock::time_point tRequestStart;
thread_local bool tRequestTimed = false;
thread_local std::string tLogNote;

// The library's own server, with a listening queue deep enough for a crowd connecting at once.
class HttpServer : public httplib::Server {
public:
    void deepenBacklog() { ::listen(svr_sock_, kListenBacklog); }
};

const char* reasonPhrase(int status) {
    switch (status) {
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 500: return "Internal Server Error";
    default: return "Error";
    }
}

bool carriesBody(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

std::string utcTimestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return text;
}

}  // namespace

struct GameServer::Impl {
    PlayerStore& store;
    ServerSettings settings;
    HttpServer http;
    std::atomic<bool> maintenance;
    std::mutex logMutex;
    std::thread serving;
    std::atomic<bool> servingEnded{false};

    Impl(PlayerStore& s, ServerSettings options)
        : store(s), settings(std::move(options)), maintenance(settings.maintenance) {
        configure();
    }

    bool inMaintenance() const {
        if (maintenance.load()) return true;
        if (settings.maintenanceFile.empty()) return false;
        std::error_code ec;
        return std::filesystem::exists(settings.maintenanceFile, ec);
    }

    std::int64_t now() const {
        if (settings.clock) return settings.clock();
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    std::string registrationReply(const httplib::Request& req) {
        if (inMaintenance()) return kMaintenanceReply;
        // Fields come from the form body only, exactly once each.
        if (req.target.find('?') != std::string::npos) return kBadForm;
        if (!isFormContentType(req.get_header_value("Content-Type")) || !isWellFormedForm(req.body)) {
            return kBadForm;
        }
        for (const char* field : {"uuid", "version", "os", "lang"}) {
            if (req.get_param_value_count(field) != 1) return kBadForm;
        }
        PlayerRegistration player;
        player.uuid = req.get_param_value("uuid");
        if (!isStandardUuid(player.uuid)) return kBadUuid;
        player.uuid = toLowerAscii(std::move(player.uuid));
        player.version = req.get_param_value("version");
        player.os = req.get_param_value("os");
        player.lang = req.get_param_value("lang");
        if (player.version.size() > kMaxVersion || player.os.size() > kMaxOs || player.lang.size() > kMaxLang ||
            !isCleanText(player.version) || !isCleanText(player.os) || !isCleanText(player.lang)) {
            return kBadField;
        }
        player.registeredAt = now();
        try {
            return std::to_string(store.registerPlayer(player));
        } catch (const std::exception& e) {
            tLogNote = std::string("storage-error=\"") + escapeForLog(e.what(), true) + "\"";
            return kStorageFailure;
        }
    }

    void fallback(const httplib::Request& req, httplib::Response& res) {
        const char* allowed = nullptr;
        if (req.path == kCreatePlayer || req.path == kGetDate) allowed = "POST";
        for (const Page& page : pages()) {
            if (req.path == page.path) allowed = "GET, HEAD";
        }
        if (allowed) {
            res.status = 405;
            res.set_header("Allow", allowed);
        } else {
            res.status = 404;
        }
    }

    void configure() {
        http.set_payload_max_length(kMaxBody);
        http.set_tcp_nodelay(true);
        http.set_keep_alive_timeout(kKeepAliveSeconds);
        http.set_keep_alive_max_count(kKeepAliveRequests);
        http.set_read_timeout(kIoTimeoutSeconds);
        http.set_write_timeout(kIoTimeoutSeconds);
        // Without SO_REUSEPORT, which the library sets by default: a second server on a busy
        // port must fail to bind rather than share its connections.
        http.set_socket_options([](socket_t sock) {
            int yes = 1;
            setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        const std::size_t threads = settings.threads > 0 ? static_cast<std::size_t>(settings.threads) : 1;
        http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };

        http.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
            tRequestStart = Clock::now();
            tRequestTimed = true;
            tLogNote.clear();
            // The body limit holds only for bodies of a declared length, and a compressed
            // body would be inflated past it.
            int status = 0;
            if (req.has_header("Transfer-Encoding") || (carriesBody(req.method) && !req.has_header("Content-Length"))) {
                status = 411;
            } else if (req.has_header("Content-Encoding")) {
                status = 415;
            }
            if (status == 0) return httplib::Server::HandlerResponse::Unhandled;
            res.status = status;
            res.set_header("Connection", "close");
            return httplib::Server::HandlerResponse::Handled;
        });

        http.Post(R"(/api/create_player\.php)", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(registrationReply(req), kText);
        });
        http.Post(R"(/api/get_date\.php)", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(inMaintenance() ? kMaintenanceReply : std::to_string(now()), kText);
        });
        for (const Page& page : pages()) {
            std::string pattern;
            for (char c : page.path) {
                if (c == '.') pattern += '\\';
                pattern += c;
            }
            http.Get(pattern, [&page](const httplib::Request&, httplib::Response& res) {
                res.set_content(page.html, kHtml);
            });
        }
        auto other = [this](const httplib::Request& req, httplib::Response& res) { fallback(req, res); };
        http.Get(".*", other);
        http.Post(".*", other);
        http.Put(".*", other);
        http.Patch(".*", other);
        http.Delete(".*", other);
        http.Options(".*", other);

        http.set_error_handler(httplib::Server::HandlerWithResponse(
            [](const httplib::Request&, httplib::Response& res) {
                if (res.body.empty()) {
                    res.set_content(std::to_string(res.status) + " " + reasonPhrase(res.status) + "\n", kText);
                }
                return httplib::Server::HandlerResponse::Handled;
            }));
        http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
        });
        http.set_logger([this](const httplib::Request& req, const httplib::Response& res) { logRequest(req, res); });
    }

    void logRequest(const httplib::Request& req, const httplib::Response& res) {
        if (!settings.log) return;
        std::string line = utcTimestamp();
        line += ' ';
        line += req.method.empty() ? "-" : escapeForLog(req.method);
        line += ' ';
        line += req.path.empty() ? "-" : escapeForLog(req.path);
        line += ' ';
        line += std::to_string(res.status);
        line += ' ';
        if (tRequestTimed) {
            char elapsed[32];
            std::snprintf(elapsed, sizeof elapsed, "%.3fms",
                          std::chrono::duration<double, std::milli>(Clock::now() - tRequestStart).count());
            line += elapsed;
        } else {
            line += '-';
        }
        if (req.path == kCreatePlayer && res.status == 200) {
            if (req.has_param("uuid")) line += " uuid=" + uuidTag(toLowerAscii(req.get_param_value("uuid")));
            line += " reply=" + escapeForLog(res.body);
        }
        if (!tLogNote.empty()) line += ' ' + tLogNote;
        tRequestTimed = false;
        tLogNote.clear();
        std::lock_guard<std::mutex> lock(logMutex);
        settings.log(line);
    }
};

GameServer::GameServer(PlayerStore& store, ServerSettings settings)
    : _impl(std::make_unique<Impl>(store, std::move(settings))) {}

GameServer::~GameServer() { stop(); }

int GameServer::start() {
    Impl& impl = *_impl;
    int port = impl.settings.port;
    if (port == 0) {
        port = impl.http.bind_to_any_port(impl.settings.host);
    } else if (!impl.http.bind_to_port(impl.settings.host, port)) {
        port = -1;
    }
    if (port <= 0) return -1;
    impl.http.deepenBacklog();
    impl.serving = std::thread([&impl] {
        impl.http.listen_after_bind();
        impl.servingEnded = true;
    });
    while (!impl.http.is_running() && !impl.servingEnded) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void GameServer::stop() {
    _impl->http.stop();
    if (_impl->serving.joinable()) _impl->serving.join();
}

void GameServer::setMaintenance(bool on) { _impl->maintenance = on; }

bool GameServer::inMaintenance() const { return _impl->inMaintenance(); }

}  // namespace gameserver
