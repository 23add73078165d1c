#include "gameserver/GameServer.h"

#include "Pages.h"
#include "Validation.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/resource.h>
#include <sys/socket.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gameserver {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace {

constexpr std::size_t kMaxBody = 4096;
constexpr std::size_t kMaxHead = 8192;
constexpr std::size_t kMaxVersion = 32;
constexpr std::size_t kMaxOs = 32;
constexpr std::size_t kMaxLang = 16;
constexpr int kKeepAliveRequests = 100;
constexpr std::chrono::seconds kBodyDeadline{10};
constexpr std::chrono::seconds kWriteDeadline{10};
// After a refusal the client may still be sending what was refused; it is read and dropped
// for this long, so that closing does not reset the connection before the reply is read.
constexpr std::chrono::seconds kLingerDeadline{2};
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr int kListenBacklog = 4096;
constexpr std::chrono::milliseconds kMaintenancePoll{250};
constexpr std::chrono::milliseconds kLogFlushInterval{50};

constexpr std::string_view kCreatePlayer = "/api/create_player.php";
constexpr std::string_view kGetDate = "/api/get_date.php";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";

// Sent with status 200, like the registration failures below: the client tells them from a player
// id or a time by the body alone.
const char* const kMaintenanceReply = "-9999";
// Registration failures the client can be told apart (see server/README.md).
const char* const kBadForm = "-1";
const char* const kBadUuid = "-2";
const char* const kBadField = "-3";
const char* const kStorageFailure = "-4";

using Clock = std::chrono::steady_clock;
using Request = http::request<http::string_body>;

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    default: return "Error";
    }
}

// Methods for which framingRefusal() insists on a Content-Length.
bool carriesBody(http::verb method) {
    return method == http::verb::post || method == http::verb::put || method == http::verb::patch ||
           method == http::verb::delete_;
}

bool isServedMethod(http::verb method) {
    switch (method) {
    case http::verb::get:
    case http::verb::head:
    case http::verb::post:
    case http::verb::put:
    case http::verb::delete_:
    case http::verb::options:
    case http::verb::patch: return true;
    default: return false;
    }
}

void appendDecimal(std::string& out, std::uint64_t value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (n > 0) out += digits[--n];
}

// "12.345ms"
void appendMilliseconds(std::string& out, Clock::duration elapsed) {
    const auto micros = static_cast<std::uint64_t>(
        std::max<std::int64_t>(0, (std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() + 500) / 1000));
    appendDecimal(out, micros / 1000);
    const unsigned rest = static_cast<unsigned>(micros % 1000);
    out += '.';
    out += static_cast<char>('0' + rest / 100);
    out += static_cast<char>('0' + rest / 10 % 10);
    out += static_cast<char>('0' + rest % 10);
    out += "ms";
}

// A time stamp's date and time of day change once a second; each connection thread keeps the
// last one written.
struct StampCache {
    std::time_t second = -1;
    char text[64] = {};
};

// "2025-01-01T12:00:00.123Z"
void appendTimestamp(std::string& out, StampCache& cache) {
    const auto now = std::chrono::system_clock::now();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    if (seconds != cache.second) {
        std::tm tm{};
        gmtime_r(&seconds, &tm);
        std::snprintf(cache.text, sizeof cache.text, "%04d-%02d-%02dT%02d:%02d:%02d.", tm.tm_year + 1900,
                      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
        cache.second = seconds;
    }
    out += cache.text;
    const unsigned rest = static_cast<unsigned>(millis % 1000);
    out += static_cast<char>('0' + rest / 100);
    out += static_cast<char>('0' + rest / 10 % 10);
    out += static_cast<char>('0' + rest % 10);
    out += 'Z';
}

// What a request is answered with, and what its log line adds.
struct Reply {
    int status = 200;
    std::string body;
    const char* type = kText;
    // Value of the Allow header; null leaves the header out.
    const char* allow = nullptr;
    bool close = false;  // the connection ends after this reply
    std::string note;    // appended to the log line
};

// Builds a plain text reply, for example status 404 with the body "404 Not Found" and a newline.
Reply errorReply(int status, bool close) {
    Reply reply;
    reply.status = status;
    reply.body = std::to_string(status) + " " + reasonPhrase(status) + "\n";
    reply.close = close;
    return reply;
}

// Declared ahead because Impl keeps a map of sessions while Session calls into Impl. The members
// of Impl that need the whole class are therefore defined after it.
class Session;

// Lines waiting for the log's writer; each connection thread fills its own, so that threads
// meet only when the writer takes what has gathered.
struct LogBuffer {
    std::mutex mutex;
    std::string text;
};

// One connection thread: its own event loop, so that a connection's handlers never cross
// threads and never wait for a lock another connection holds.
struct Worker {
    net::io_context ioc{1};
    std::optional<net::executor_work_guard<net::io_context::executor_type>> keepRunning{ioc.get_executor()};
    Session* sessions = nullptr;  // the open connections of this thread, linked through them
    bool stopping = false;
    LogBuffer log;
    StampCache stamps;
    std::string line;  // the log line being written

    // Starts a new log line with the time stamp.
    std::string& beginLine() {
        line.clear();
        appendTimestamp(line, stamps);
        return line;
    }
};

}  // namespace

struct GameServer::Impl {
    PlayerStore& store;
    ServerSettings settings;
    std::atomic<bool> maintenance;
    std::atomic<bool> maintenanceFlagFile{false};
    std::mutex logMutex;  // keeps calls of settings.log apart

    std::vector<std::unique_ptr<Worker>> workers;
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptRetry;
    std::optional<net::steady_timer> maintenancePoll;
    std::size_t nextWorker = 0;  // where the next connection goes; used by the accepting thread only
    Clock::time_point lastAcceptErrorLog{};
    std::optional<net::thread_pool> storeWorkers;
    std::vector<std::thread> threads;

    // The log's writer (settings.logFd).
    std::thread logWriter;
    std::mutex logWriterMutex;
    std::condition_variable logWriterWake;
    bool logWriterStop = false;

    std::atomic<bool> stopRequested{false};
    bool started = false;
    std::string startError;

    Impl(PlayerStore& s, ServerSettings options)
        : store(s), settings(std::move(options)), maintenance(settings.maintenance) {}
    ~Impl() {
        if (settings.listenFd >= 0) ::close(settings.listenFd);  // never started
    }

    bool inMaintenance() const { return maintenance.load(std::memory_order_relaxed) || maintenanceFlagFile.load(std::memory_order_relaxed); }

    bool flagFileExists() const {
        std::error_code ec;
        return std::filesystem::exists(settings.maintenanceFile, ec);
    }

    // The flag file is looked at on a timer rather than at every request.
    void pollMaintenance() {
        maintenanceFlagFile = flagFileExists();
        maintenancePoll->expires_after(kMaintenancePoll);
        maintenancePoll->async_wait([this](const error_code& ec) {
            if (!ec && !stopRequested) pollMaintenance();
        });
    }

    std::int64_t now() const {
        if (settings.clock) return settings.clock();
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    // Called on the worker's own thread with the line (no newline).
    void log(Worker& worker, std::string& line) {
        if (settings.log) {
            std::lock_guard<std::mutex> lock(logMutex);
            settings.log(line);
        }
        if (settings.logFd >= 0) {
            line += '\n';
            std::lock_guard<std::mutex> lock(worker.log.mutex);
            worker.log.text += line;
        }
    }

    void writeLog(std::string& batch, std::string& spare) {
        batch.clear();
        for (auto& worker : workers) {
            {
                std::lock_guard<std::mutex> lock(worker->log.mutex);
                spare.swap(worker->log.text);
            }
            batch += spare;
            spare.clear();
        }
        std::size_t written = 0;
        while (written < batch.size()) {
            ssize_t n = ::write(settings.logFd, batch.data() + written, batch.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the output is gone; nothing to tell it with
            written += static_cast<std::size_t>(n);
        }
    }

    void runLogWriter() {
        std::string batch, spare;
        std::unique_lock<std::mutex> lock(logWriterMutex);
        while (true) {
            const bool last = logWriterStop;
            lock.unlock();
            writeLog(batch, spare);
            lock.lock();
            if (last) return;
            logWriterWake.wait_for(lock, kLogFlushInterval, [this] { return logWriterStop; });
        }
    }

    // Runs on a store worker: the store may block.
    Reply registration(const Request& req) {
        Reply reply;
        std::string_view body = req.body();
        std::vector<std::pair<std::string, std::string>> fields = decodeForm(body);
        const std::string* uuidField = nullptr;
        for (const auto& field : fields) {
            if (field.first == "uuid" && !uuidField) uuidField = &field.second;
        }
        // Noted before validation, so the log line names the uuid of a refused registration too.
        // It is lower-cased first because that is the form stored.
        if (uuidField) reply.note = "uuid=" + uuidTag(toLowerAscii(*uuidField));
        std::string storageNote;
        reply.body = registrationCode(req, fields, storageNote);
        // The reply code goes to the log as well, since the status is 200 either way: an id of 17
        // adds "reply=17" after the uuid's tag.
        reply.note += (reply.note.empty() ? "" : " ") + std::string("reply=") + escapeForLog(reply.body);
        if (!storageNote.empty()) reply.note += ' ' + storageNote;
        return reply;
    }

    // When the store fails, `storageNote` receives what the log line adds about it.
    std::string registrationCode(const Request& req, const std::vector<std::pair<std::string, std::string>>& fields,
                                 std::string& storageNote) {
        // Comes before the checks of the form, so during maintenance a malformed registration is
        // answered "-9999" too.
        if (inMaintenance()) return kMaintenanceReply;
        // Fields come from the form body only, exactly once each.
        if (req.target().find('?') != beast::string_view::npos) return kBadForm;
        auto contentType = req.find(http::field::content_type);
        if (contentType == req.end() || !isFormContentType(std::string_view(contentType->value().data(),
                                                                             contentType->value().size())) ||
            !isWellFormedForm(req.body())) {
            return kBadForm;
        }
        // These point into `fields`, which the caller keeps for the whole call.
        const std::string* values[4] = {};
        const char* names[4] = {"uuid", "version", "os", "lang"};
        for (int i = 0; i < 4; ++i) {
            int count = 0;
            for (const auto& field : fields) {
                if (field.first == names[i]) {
                    ++count;
                    values[i] = &field.second;
                }
            }
            // "uuid=a&uuid=b" counts 2 and a form without a uuid counts 0; both end here. A field
            // with a name outside the list is ignored.
            if (count != 1) return kBadForm;
        }
        PlayerRegistration player;
        player.uuid = *values[0];
        if (!isStandardUuid(player.uuid)) return kBadUuid;
        // The store takes uuids in lower case as its key; two spellings that differ only in case
        // would otherwise become two players.
        player.uuid = toLowerAscii(std::move(player.uuid));
        player.version = *values[1];
        player.os = *values[2];
        player.lang = *values[3];
        // The limits count bytes of the decoded value: an os of 32 bytes passes, one of 33 is
        // answered "-3".
        if (player.version.size() > kMaxVersion || player.os.size() > kMaxOs || player.lang.size() > kMaxLang ||
            !isCleanText(player.version) || !isCleanText(player.os) || !isCleanText(player.lang)) {
            return kBadField;
        }
        player.registeredAt = now();
        // An exception that leaves a thread pool's job ends the process, so whatever the store
        // throws is turned into a reply here. The client gets the code only; the message goes to
        // the log.
        try {
            return std::to_string(store.registerPlayer(player));
        } catch (const std::exception& e) {
            storageNote = std::string("storage-error=\"") + escapeForLog(e.what(), true) + "\"";
            return kStorageFailure;
        }
    }

    // Everything but a registration: answered on the connection's own thread.
    Reply route(const Request& req, const std::string& path) {
        const bool api = path == kCreatePlayer || path == kGetDate;
        const Page* page = nullptr;
        for (const Page& p : pages()) {
            if (path == p.path) page = &p;
        }
        const http::verb method = req.method();
        // Compares against the decoded path without its query, so a query after the date path
        // changes nothing.
        if (method == http::verb::post && path == kGetDate) {
            Reply reply;
            reply.body = inMaintenance() ? kMaintenanceReply : std::to_string(now());
            return reply;
        }
        if (page && (method == http::verb::get || method == http::verb::head)) {
            Reply reply;
            reply.body = page->html;
            reply.type = kHtml;
            return reply;
        }
        // The path exists but not for this method: GET on the date path gives 405 with "Allow:
        // POST". A POST to the registration path never gets here, because dispatch() takes it
        // first.
        if (api || page) {
            Reply reply = errorReply(405, false);
            reply.allow = api ? "POST" : "GET, HEAD";
            return reply;
        }
        return errorReply(404, false);
    }

    void accept();
    void onAccept(const error_code& ec, tcp::socket socket, Worker& worker);
};

namespace {

// One connection: reads a request head under its deadline, checks its framing, reads the body,
// answers, and either waits for the next request or closes. Everything runs on the thread of
// its worker.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(GameServer::Impl& server, Worker& worker, tcp::socket socket)
        : _server(server), _worker(worker), _socket(std::move(socket)), _timer(worker.ioc) {
        _next = _worker.sessions;
        if (_next) _next->_previous = this;
        _worker.sessions = this;
    }

    ~Session() {
        if (_previous) _previous->_next = _next;
        else _worker.sessions = _next;
        if (_next) _next->_previous = _previous;
    }

    void start() {
        error_code ec;
        _socket.set_option(tcp::no_delay(true), ec);
        tcp::endpoint peer = _socket.remote_endpoint(ec);
        _peerPort = ec ? 0 : peer.port();
        _headStart = Clock::now();
        readHead();
    }

    Session* next() const { return _next; }

    // Called by the server's stop, on this session's thread.
    void stopAsked() {
        _stopAsked = true;
        // Cancelling makes the pending read finish with an error, and its handler closes. Busy and
        // Writing are left alone so that the request is still answered; send() and onWritten()
        // then see the flag and close.
        if (_state == State::Head || _state == State::Idle || _state == State::Body || _state == State::Closing) {
            error_code ec;
            _socket.cancel(ec);
        }
    }

private:
    // Tells what the connection is waiting for. onDeadline() and stopAsked() act by it, so each
    // step sets it before starting its operation.
    enum class State { Head, Idle, Body, Busy, Writing, Closing, Done };

    // One timer a connection, waiting for the earliest deadline it may need: a deadline moved
    // later only is noted, and the timer, when it fires early, waits on for the rest. So a
    // request on a kept-alive connection costs no timer operation at all.
    void arm(Clock::duration after) {
        _deadline = Clock::now() + after;
        _armed = true;
        if (_waiting && _timerAt <= _deadline) return;
        _timerAt = _deadline;
        _timer.expires_at(_timerAt);
        waitForTimer();
    }

    void disarm() { _armed = false; }

    void waitForTimer() {
        _waiting = true;
        const unsigned wait = ++_timerWaits;
        _timer.async_wait([self = shared_from_this(), wait](const error_code& ec) { self->onTimer(ec, wait); });
    }

    void onTimer(const error_code& ec, unsigned wait) {
        if (wait != _timerWaits) return;  // a wait replaced by an earlier one
        _waiting = false;
        if (ec || !_armed || _state == State::Done) return;
        if (Clock::now() < _deadline) {
            _timerAt = _deadline;
            _timer.expires_at(_timerAt);
            return waitForTimer();
        }
        _armed = false;
        onDeadline();
    }

    // While reading, only the operation is cancelled: the socket stays open so that abandoned()
    // can still send a 408. A peer that does not take the reply, or is only being drained, is cut
    // off.
    void onDeadline() {
        error_code ec;
        switch (_state) {
        case State::Head:
        case State::Idle:
        case State::Body:
            _timedOut = true;
            _socket.cancel(ec);
            break;
        case State::Writing:
        case State::Closing: _socket.close(ec); break;
        default: break;
        }
    }

    void readHead() {
        if (_stopAsked) return closeNow();
        // A parser serves a single message, so each request gets a new one. _buffer is kept,
        // because it may already hold the start of this request.
        _parser.emplace();
        _parser->header_limit(kMaxHead);
        _parser->body_limit(kMaxBody);
        // Placeholders for the log line of a request whose head never arrives whole.
        _method = "-";
        _path = "-";
        _timedOut = false;
        _state = State::Head;
        arm(_server.settings.headDeadline);
        http::async_read_header(_socket, _buffer, *_parser,
                                [self = shared_from_this()](const error_code& ec, std::size_t) { self->onHead(ec); });
    }

    // A kept-alive connection: the head deadline starts with the next request's first byte.
    void waitForNext() {
        if (_stopAsked) return closeNow();
        // The next request, or part of it, came along with the previous one. Waiting for the
        // socket here could last until the idle deadline with the request already in hand.
        if (_buffer.size() > 0) {
            _headStart = Clock::now();
            return readHead();
        }
        _state = State::Idle;
        arm(_server.settings.idleDeadline);
        // A plain read rather than a header read, so that the first byte ends the idle time and
        // starts the head deadline. An idle connection that ends, by deadline, peer or stop,
        // closes without a log line.
        _socket.async_read_some(_buffer.prepare(512),
                                [self = shared_from_this()](const error_code& ec, std::size_t n) {
                                    self->disarm();
                                    if (ec) return self->closeNow();
                                    self->_buffer.commit(n);
                                    self->_headStart = Clock::now();
                                    self->readHead();
                                });
    }

    void onHead(const error_code& ec) {
        disarm();
        _requestStart = Clock::now();
        if (!ec) {
            const Request& req = _parser->get();
            _method = escapeForLog(std::string_view(req.method_string().data(), req.method_string().size()));
            beast::string_view target = req.target();
            std::string_view rawPath(target.data(), std::min(target.size(), target.find('?')));
            _path = decodePercent(rawPath);
            int refusal = framingRefusal(req);
            if (refusal) return send(errorReply(refusal, true));
            if (_parser->is_done()) return dispatch();
            auto expect = req.find(http::field::expect);
            if (expect != req.end() && beast::iequals(expect->value(), "100-continue")) {
                static const char kContinue[] = "HTTP/1.1 100 Continue\r\n\r\n";
                _state = State::Writing;
                arm(kWriteDeadline);
                return net::async_write(_socket, net::buffer(kContinue, sizeof kContinue - 1),
                                        [self = shared_from_this()](const error_code& written, std::size_t) {
                                            self->disarm();
                                            if (written) return self->closeNow();
                                            self->readBody();
                                        });
            }
            return readBody();
        }
        if (ec == http::error::header_limit) {
            // Too long inside the request line (414) or after it (431). The parser takes the
            // request line off the buffer when it reads it as it comes; when the head came in
            // pieces it reads the line only with the whole head, and the line is still there.
            std::string_view seen(static_cast<const char*>(_buffer.data().data()), _buffer.size());
            const std::size_t lineEnd = seen.find("\r\n");
            const bool lineDone = !_parser->get().target().empty() || (lineEnd != std::string_view::npos && lineEnd < kMaxHead);
            return send(errorReply(lineDone ? 431 : 414, true));
        }
        if (ec == http::error::body_limit) return send(errorReply(413, true));
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message) {
            return send(errorReply(400, true));  // not HTTP, or framing no parser should guess at
        }
        abandoned(ec, "incomplete-head");
    }

    // Framing the server does not take; each ends the connection after its reply, so that
    // nothing after it on the socket is read as a request.
    static int framingRefusal(const Request& req) {
        if (req.version() != 10 && req.version() != 11) return 400;
        std::size_t hosts = req.count(http::field::host);
        if (req.version() == 11 ? hosts != 1 : hosts > 1) return 400;
        if (hosts == 1) {
            beast::string_view host = req[http::field::host];
            if (!isHostHeader(std::string_view(host.data(), host.size()))) return 400;
        }
        for (const auto& field : req) {
            if (field.name_string().find('\0') != beast::string_view::npos ||
                field.value().find('\0') != beast::string_view::npos) {
                return 400;
            }
        }
        if (!isServedMethod(req.method())) return 400;
        // The body limit holds only for bodies of a declared length, and a compressed body
        // would be inflated past it.
        if (req.count(http::field::transfer_encoding) > 0 ||
            (carriesBody(req.method()) && req.count(http::field::content_length) == 0)) {
            return 411;
        }
        if (req.count(http::field::content_encoding) > 0) return 415;
        return 0;
    }

    // Goes on with the parser that read the head, taking body bytes already in _buffer before
    // reading more from the socket.
    void readBody() {
        _state = State::Body;
        arm(kBodyDeadline);
        http::async_read(_socket, _buffer, *_parser, [self = shared_from_this()](const error_code& ec, std::size_t) {
            self->disarm();
            if (!ec) return self->dispatch();
            if (ec == http::error::body_limit) return self->send(errorReply(413, true));
            self->abandoned(ec, "incomplete-body");
        });
    }

    void dispatch() {
        _state = State::Busy;
        const Request& req = _parser->get();
        if (req.method() == http::verb::post && _path == kCreatePlayer) {
            // The store may block: the registration runs on a store worker, and its reply comes
            // back to this connection's thread (which then holds the last reference).
            net::post(*_server.storeWorkers,
                      [self = shared_from_this(), work = net::make_work_guard(_worker.ioc)]() mutable {
                          Reply reply = self->_server.registration(self->_parser->get());
                          Session& session = *self;
                          net::post(session._worker.ioc, [self = std::move(self), reply = std::move(reply)]() mutable {
                              self->send(std::move(reply));
                          });
                      });
            return;
        }
        send(_server.route(req, _path));
    }

    void send(Reply reply) {
        const bool head = _parser && _parser->is_header_done() && _parser->get().method() == http::verb::head;
        const bool keepAlive = _parser && _parser->is_header_done() && _parser->get().keep_alive();
        _close = reply.close || !keepAlive || ++_served >= kKeepAliveRequests || _stopAsked;
        _note = std::move(reply.note);
        _status = reply.status;
        compose(reply, head, _close);
        _state = State::Writing;
        arm(kWriteDeadline);
        net::async_write(_socket, net::buffer(_out), [self = shared_from_this()](const error_code& ec, std::size_t) {
            self->onWritten(ec);
        });
    }

    // The reply as it goes on the wire; a reply to HEAD keeps only the length of its body.
    void compose(const Reply& reply, bool head, bool close) {
        _out.clear();
        _out += "HTTP/1.1 ";
        appendDecimal(_out, static_cast<unsigned>(reply.status));
        _out += ' ';
        _out += reasonPhrase(reply.status);
        _out += "\r\nContent-Type: ";
        _out += reply.type;
        _out += "\r\n";
        if (reply.allow) {
            _out += "Allow: ";
            _out += reply.allow;
            _out += "\r\n";
        }
        if (close) _out += "Connection: close\r\n";
        _out += "Content-Length: ";
        appendDecimal(_out, reply.body.size());
        _out += "\r\n\r\n";
        if (!head) _out += reply.body;
    }

    void onWritten(const error_code& ec) {
        disarm();
        std::string& line = _worker.beginLine();
        line += ' ';
        line += _method.empty() ? "-" : _method;
        line += ' ';
        line += _path.empty() ? "-" : escapeForLog(_path);
        line += ' ';
        appendDecimal(line, static_cast<unsigned>(_status));
        line += ' ';
        appendMilliseconds(line, Clock::now() - _requestStart);
        if (!_note.empty()) {
            line += ' ';
            line += _note;
        }
        if (ec) line += " closed=write-failed";
        _server.log(_worker, line);
        if (ec || _stopAsked) return closeNow();
        if (_close) return lingerClose();
        _parser.reset();
        waitForNext();
    }

    // A connection whose request never arrived whole: one log line, and a 408 when the deadline
    // ended it (nothing when the client sent nothing at all, or has gone).
    void abandoned(const error_code& ec, const char* what) {
        const bool headDone = _parser && _parser->is_header_done();
        const std::size_t bytes = _buffer.size() + (headDone ? _parser->get().body().size() : 0);
        const bool partial = headDone || bytes > 0;
        const char* why = _timedOut ? "deadline" : _stopAsked ? "server-stop"
                          : (ec == http::error::end_of_stream || ec == http::error::partial_message ||
                             ec == net::error::eof)
                              ? "peer"
                              : "error";
        // A connection that sent nothing and went is no request (a health check, a closed
        // pre-connection); one that sent nothing until its deadline held a socket, so it counts.
        if (partial || (_timedOut && _served == 0)) {
            std::string& line = _worker.beginLine();
            line += ' ';
            line += _method;
            line += ' ';
            line += _path == "-" ? _path : escapeForLog(_path);
            line += ' ';
            line += _timedOut && partial ? "408" : "-";
            line += ' ';
            appendMilliseconds(line, Clock::now() - _headStart);
            line += " peer-port=";
            appendDecimal(line, _peerPort);
            line += ' ';
            line += what;
            line += " bytes=";
            appendDecimal(line, bytes);
            line += " closed=";
            line += why;
            _server.log(_worker, line);
        }
        if (_timedOut && partial) {
            compose(errorReply(408, true), false, true);
            _state = State::Writing;
            arm(kWriteDeadline);
            return net::async_write(_socket, net::buffer(_out),
                                    [self = shared_from_this()](const error_code& written, std::size_t) {
                                        self->disarm();
                                        if (written) return self->closeNow();
                                        self->lingerClose();
                                    });
        }
        closeNow();
    }

    void lingerClose() {
        _state = State::Closing;
        error_code ignored;
        // Ends only the sending side: the client sees the end of the reply while the server can go
        // on reading.
        _socket.shutdown(tcp::socket::shutdown_send, ignored);
        _buffer.consume(_buffer.size());
        // Armed once for the whole drain; drain() does not renew it, so a client that keeps
        // sending cannot stretch the time.
        arm(kLingerDeadline);
        drain();
    }

    void drain() {
        if (_stopAsked) return closeNow();
        // The bytes are never committed, so each read reuses the same 512 and the buffer does not
        // grow however much is dropped.
        _socket.async_read_some(_buffer.prepare(512), [self = shared_from_this()](const error_code& ec, std::size_t n) {
            self->_drained += n;
            if (ec || self->_drained > kLingerBytes) return self->closeNow();
            self->drain();
        });
    }

    void closeNow() {
        _armed = false;
        _state = State::Done;
        error_code ignored;
        _timer.cancel();
        _socket.close(ignored);
    }

    GameServer::Impl& _server;
    Worker& _worker;
    Session* _previous = nullptr;
    Session* _next = nullptr;
    tcp::socket _socket;
    net::steady_timer _timer;
    Clock::time_point _deadline{};
    Clock::time_point _timerAt{};
    unsigned _timerWaits = 0;
    bool _armed = false;
    bool _waiting = false;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::string _out;  // the reply being written
    State _state = State::Head;
    unsigned short _peerPort = 0;
    Clock::time_point _headStart;
    Clock::time_point _requestStart;
    std::string _method = "-";
    std::string _path = "-";
    std::string _note;
    int _status = 0;
    int _served = 0;
    std::size_t _drained = 0;
    // Set by onDeadline() before it cancels a read, so that the read's handler can tell a deadline
    // from other errors; readHead() clears it.
    bool _timedOut = false;
    bool _stopAsked = false;
    bool _close = false;
};

}  // namespace

void GameServer::Impl::accept() {
    // Connections are dealt round the workers as they come.
    Worker& worker = *workers[nextWorker++ % workers.size()];
    acceptor->async_accept(worker.ioc, [this, &worker](const error_code& ec, tcp::socket socket) {
        onAccept(ec, std::move(socket), worker);
    });
}

void GameServer::Impl::onAccept(const error_code& ec, tcp::socket socket, Worker& worker) {
    if (ec == net::error::operation_aborted || !acceptor->is_open() || stopRequested) return;
    if (ec) {
        // Out of file descriptors, most likely: the connections in progress go on, and
        // accepting resumes shortly.
        Clock::time_point now = Clock::now();
        if (now - lastAcceptErrorLog > std::chrono::seconds(1)) {
            lastAcceptErrorLog = now;
            Worker& here = *workers.front();
            std::string& line = here.beginLine();
            line += " - - - - accept-error=\"" + escapeForLog(ec.message(), true) + "\"";
            log(here, line);
        }
        acceptRetry->expires_after(std::chrono::milliseconds(50));
        acceptRetry->async_wait([this](const error_code& waited) {
            if (!waited) accept();
        });
        return;
    }
    net::post(worker.ioc, [this, &worker, socket = std::move(socket)]() mutable {
        if (worker.stopping) {
            error_code ignored;
            socket.close(ignored);
            return;
        }
        std::make_shared<Session>(*this, worker, std::move(socket))->start();
    });
    accept();
}

GameServer::GameServer(PlayerStore& store, ServerSettings settings)
    : _impl(std::make_shared<Impl>(store, std::move(settings))) {}

GameServer::~GameServer() { stop(); }

int GameServer::start() {
    Impl& impl = *_impl;
    if (impl.started) return -1;
    impl.started = true;
    raiseOpenFileLimit();
    int ioThreads = impl.settings.ioThreads;
    if (ioThreads <= 0) ioThreads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    for (int i = 0; i < ioThreads; ++i) impl.workers.push_back(std::make_unique<Worker>());
    net::io_context& first = impl.workers.front()->ioc;
    impl.acceptor.emplace(first);
    impl.acceptRetry.emplace(first);
    impl.maintenancePoll.emplace(first);

    int fd = impl.settings.listenFd;
    impl.settings.listenFd = -1;
    if (fd < 0) fd = listenOn(impl.settings.host, impl.settings.port, impl.startError);
    if (fd < 0) return -1;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    error_code ec;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ec = error_code(errno, boost::system::system_category());
    } else {
        impl.acceptor->assign(address.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), fd, ec);
    }
    if (ec) {
        impl.startError = ec.message();
        ::close(fd);
        return -1;
    }
    const int port = impl.acceptor->local_endpoint(ec).port();
    const int workers = impl.settings.threads > 0 ? impl.settings.threads : 1;
    impl.storeWorkers.emplace(static_cast<std::size_t>(workers));
    if (!impl.settings.maintenanceFile.empty()) impl.pollMaintenance();
    if (impl.settings.logFd >= 0) impl.logWriter = std::thread([&impl] { impl.runLogWriter(); });
    impl.accept();
    for (auto& worker : impl.workers) impl.threads.emplace_back([&ioc = worker->ioc] { ioc.run(); });
    return port;
}

const std::string& GameServer::startError() const { return _impl->startError; }

int listenOn(const std::string& host, int port, std::string& error) {
    net::io_context ioc{1};
    error_code ec;
    tcp::resolver::results_type endpoints;
    {
        tcp::resolver resolver(ioc);
        endpoints = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service,
                                     ec);
    }
    if (!ec && endpoints.empty()) ec = net::error::host_not_found;
    tcp::acceptor acceptor(ioc);
    if (!ec) {
        tcp::endpoint endpoint = endpoints.begin()->endpoint();
        acceptor.open(endpoint.protocol(), ec);
        // SO_REUSEADDR but not SO_REUSEPORT: a second server on a busy port must fail to bind
        // rather than share its connections.
        if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(endpoint, ec);
        if (!ec) acceptor.listen(kListenBacklog, ec);
    }
    if (!ec) {
        const int fd = acceptor.release(ec);
        if (!ec) return fd;
    }
    error = ec.message();
    return -1;
}

void GameServer::stop() {
    Impl& impl = *_impl;
    // A start that could not listen started nothing.
    if (!impl.storeWorkers || impl.stopRequested.exchange(true)) return;
    for (auto& entry : impl.workers) {
        Worker& worker = *entry;
        net::post(worker.ioc, [&worker] {
            worker.stopping = true;
            for (Session* session = worker.sessions; session; session = session->next()) session->stopAsked();
        });
    }
    net::post(impl.workers.front()->ioc, [&impl] {
        error_code ignored;
        impl.acceptor->close(ignored);
        impl.acceptRetry->cancel();
        impl.maintenancePoll->cancel();
    });
    // Each loop ends once its connections have gone.
    for (auto& worker : impl.workers) worker->keepRunning.reset();
    for (std::thread& thread : impl.threads) thread.join();
    impl.threads.clear();
    impl.storeWorkers->join();
    if (impl.logWriter.joinable()) {
        {
            std::lock_guard<std::mutex> lock(impl.logWriterMutex);
            impl.logWriterStop = true;
        }
        impl.logWriterWake.notify_one();
        impl.logWriter.join();
    }
}

// Counts from the next check on. Switching it off does not end maintenance while the maintenance
// file exists.
void GameServer::setMaintenance(bool on) { _impl->maintenance = on; }

bool GameServer::inMaintenance() const { return _impl->inMaintenance(); }

// With a soft limit of 1024 and a hard one of 4096 it returns 4096. If raising fails the old soft
// limit is returned, and 0 when the limits cannot be read.
std::uint64_t raiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        // An unlimited hard limit is not a value the kernel takes for open files.
        if (raised.rlim_max == RLIM_INFINITY) raised.rlim_max = 1 << 20;
        raised.rlim_cur = raised.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return limit.rlim_cur;
}

}  // namespace gameserver
