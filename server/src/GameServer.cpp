/*
 * Serves HTTP with Boost.Asio and Beast: a chain of accepts makes one Session per connection, and
 * the session goes from head to body to reply through asynchronous handlers. The handlers of one
 * connection share a strand, so its fields need no lock; only a registration leaves the strand,
 * for a pool of store workers, and its reply is posted back. GameServer::Impl holds what
 * connections share: settings, maintenance flag, log lock and the registry of sessions. start()
 * binds, queues the first accept and then starts the threads; stop() ends the waiting connections
 * and joins the threads once no work is left.
 */
#include "gameserver/GameServer.h"

#include "Pages.h"
#include "Validation.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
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
// Compared with the count after adding the current reply, so the 100th reply on a connection is
// the one that closes it.
constexpr int kKeepAliveRequests = 100;
constexpr std::chrono::seconds kBodyDeadline{10};
constexpr std::chrono::seconds kWriteDeadline{10};
// After a refusal the client may still be sending what was refused; it is read and dropped
// for this long, so that closing does not reset the connection before the reply is read.
constexpr std::chrono::seconds kLingerDeadline{2};
constexpr std::size_t kLingerBytes = 1 << 20;
constexpr int kListenBacklog = 4096;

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

// Gives errorReply() the words of its body. A status missing from the list still works but reads
// "Error".
const char* reasonPhrase(int status) {
    switch (status) {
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

std::string utcTimestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps just the part below one second: 1234 ms past the epoch gives second 1
    // and 234 after the dot.
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // gmtime_r fills the local tm; gmtime would share one result between the threads that write
    // log lines.
    gmtime_r(&seconds, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(millis));
    return text;
}

std::string milliseconds(Clock::duration elapsed) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3fms", std::chrono::duration<double, std::milli>(elapsed).count());
    return text;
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

}  // namespace

struct GameServer::Impl {
    PlayerStore& store;
    ServerSettings settings;
    std::atomic<bool> maintenance;
    std::mutex logMutex;

    net::io_context ioc;
    // The acceptor and its retry timer share one strand, so an accept, a retry and the close
    // posted by stop() never run at the same time.
    tcp::acceptor acceptor{net::make_strand(ioc)};
    net::steady_timer acceptRetry{acceptor.get_executor()};
    Clock::time_point lastAcceptErrorLog{};
    // Made in start() once the address is listening, since only then is the number of threads put
    // to use.
    std::optional<net::thread_pool> storeWorkers;
    std::vector<std::thread> threads;

    std::mutex sessionsMutex;
    // Weak, so the registry keeps no connection alive: a session lives as long as some pending
    // handler holds it, and its destructor takes the entry out.
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions;
    // Set by stop() before it takes the sessions; read under sessionsMutex by enter(), so a
    // session either is taken or finds it set.
    std::atomic<bool> stopRequested{false};
    bool started = false;

    // The flag reads `settings`, not `options`, which has been moved from by then; this relies on
    // settings being declared before maintenance.
    Impl(PlayerStore& s, ServerSettings options)
        : store(s), settings(std::move(options)), maintenance(settings.maintenance) {}

    // The flag or the file is enough on its own. With the error_code overload a failed look at the
    // file does not throw and counts as no file.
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

    void log(const std::string& line) {
        if (!settings.log) return;
        // Connections on different threads finish together; the lock is what keeps their calls of
        // the log function from overlapping.
        std::lock_guard<std::mutex> lock(logMutex);
        settings.log(line);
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
    void onAccept(const error_code& ec, tcp::socket socket);
    bool enter(Session* session, const std::shared_ptr<Session>& shared);
    // Called by ~Session and takes sessionsMutex, so code holding that mutex must not drop what
    // may be the last reference to a session, or it would deadlock.
    void leave(Session* session) {
        std::lock_guard<std::mutex> lock(sessionsMutex);
        sessions.erase(session);
    }
};

namespace {

// One connection: reads a request head under its deadline, checks its framing, reads the body,
// answers, and either waits for the next request or closes. Everything runs on the
// connection's strand.
class Session : public std::enable_shared_from_this<Session> {
public:
    // The timer takes its executor from _socket, as the parameter has been moved from. Sharing the
    // strand means a deadline and a finished read cannot run at once.
    Session(GameServer::Impl& server, tcp::socket socket)
        : _server(server), _socket(std::move(socket)), _timer(_socket.get_executor()) {}

    ~Session() { _server.leave(this); }

    // Separate from the constructor because shared_from_this() works only once a shared_ptr owns
    // the session. A session that comes after stop() has begun is closed unread.
    void start() {
        if (!_server.enter(this, shared_from_this())) {
            closeNow();
            return;
        }
        error_code ec;
        // Without Nagle's delay a small reply goes out at once. Failure is ignored, as the option
        // affects speed only.
        _socket.set_option(tcp::no_delay(true), ec);
        tcp::endpoint peer = _socket.remote_endpoint(ec);
        _peerPort = ec ? 0 : peer.port();
        _headStart = Clock::now();
        readHead();
    }

    net::any_io_executor executor() { return _socket.get_executor(); }

    // Posted by the server's stop.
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

    // Starts the one deadline of the current step, replacing the one before. A timer handler
    // already queued can no longer be cancelled, hence the number: armed as 5, a step that ends
    // moves it to 6, and the late handler holding 5 returns without effect.
    void arm(Clock::duration after) {
        unsigned generation = ++_timerGeneration;
        _timer.expires_after(after);
        _timer.async_wait([self = shared_from_this(), generation](const error_code& ec) {
            if (ec || generation != self->_timerGeneration) return;
            self->onDeadline();
        });
    }

    void disarm() {
        ++_timerGeneration;
        _timer.cancel();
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
        // Taken when the head is complete, so the logged time covers body, work and reply but not
        // the sending of the head.
        _requestStart = Clock::now();
        if (!ec) {
            const Request& req = _parser->get();
            _method = escapeForLog(std::string_view(req.method_string().data(), req.method_string().size()));
            beast::string_view target = req.target();
            // find() gives npos, the largest value, when there is no '?', and min then keeps the
            // whole target. For "/rule.html?x=1" it gives 10 and leaves "/rule.html".
            std::string_view rawPath(target.data(), std::min(target.size(), target.find('?')));
            // Kept unescaped because route() compares it; it is escaped where it is logged,
            // whereas _method is escaped above.
            _path = decodePercent(rawPath);
            // Checked before the body is asked for, so a refused request with "Expect:
            // 100-continue" gets its refusal in place of the go-ahead.
            int refusal = framingRefusal(req);
            if (refusal) return send(errorReply(refusal, true));
            if (_parser->is_done()) return dispatch();
            auto expect = req.find(http::field::expect);
            if (expect != req.end() && beast::iequals(expect->value(), "100-continue")) {
                // Static because the write goes on after this function returns. The size less one
                // leaves out the closing NUL.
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
            // Still inside the request line: its target is what is too long.
            std::string_view seen(static_cast<const char*>(_buffer.data().data()), _buffer.size());
            // A target of 9000 bytes fills the 8192 allowed before any line end, which gives 414.
            return send(errorReply(seen.find("\r\n") == std::string_view::npos ? 414 : 431, true));
        }
        if (ec == http::error::body_limit) return send(errorReply(413, true));
        // bad_method only serves to name Beast's HTTP error category. The two codes excluded
        // belong to it as well, but mean that the client stopped sending, which is for abandoned()
        // to handle.
        if (ec.category() == http::make_error_code(http::error::bad_method).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message) {
            return send(errorReply(400, true));  // not HTTP, or framing no parser should guess at
        }
        abandoned(ec, "incomplete-head");
    }

    // Framing the server does not take; each ends the connection after its reply, so that
    // nothing after it on the socket is read as a request.
    static int framingRefusal(const Request& req) {
        // The version is ten times the major plus the minor number, so 11 is HTTP/1.1. That
        // version needs exactly one Host field; 1.0 may leave it out but not repeat it.
        if (req.version() != 10 && req.version() != 11) return 400;
        std::size_t hosts = req.count(http::field::host);
        if (req.version() == 11 ? hosts != 1 : hosts > 1) return 400;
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
        // No deadline runs in this state: a registration may take as long as the store needs.
        _state = State::Busy;
        const Request& req = _parser->get();
        if (req.method() == http::verb::post && _path == kCreatePlayer) {
            // The store may block: the registration runs on a store worker, and its reply comes
            // back to this connection's strand.
            net::post(*_server.storeWorkers,
                      [self = shared_from_this(), work = net::make_work_guard(_socket.get_executor())] {
                          // `self` keeps the session and its parser alive, and the strand leaves
                          // the parser alone meanwhile. No I/O is pending on the connection now,
                          // so the work guard is what keeps the I/O threads running until the
                          // reply is posted; without it a stop could lose the reply.
                          Reply reply = self->_server.registration(self->_parser->get());
                          net::post(self->_socket.get_executor(),
                                    [self, reply = std::move(reply)]() mutable { self->send(std::move(reply)); });
                      });
            return;
        }
        send(_server.route(req, _path));
    }

    void send(Reply reply) {
        // After an unreadable head there is no method or keep-alive to go by: the reply then
        // carries its body and the connection closes.
        const bool head = _parser && _parser->is_header_done() && _parser->get().method() == http::verb::head;
        const bool keepAlive = _parser && _parser->is_header_done() && _parser->get().keep_alive();
        // Evaluation stops at the first true term, so _served grows only when neither the reply
        // nor the client asks to close.
        _close = reply.close || !keepAlive || ++_served >= kKeepAliveRequests || _stopAsked;
        // Taken out before compose() consumes the reply; onWritten() logs both values.
        _note = std::move(reply.note);
        _status = reply.status;
        compose(std::move(reply), head, _close);
        _state = State::Writing;
        arm(kWriteDeadline);
        http::async_write(_socket, *_response, [self = shared_from_this()](const error_code& ec, std::size_t) {
            self->onWritten(ec);
        });
    }

    // The reply's response, ready to write; a reply to HEAD keeps only the length of its body.
    void compose(Reply reply, bool head, bool close) {
        // Held in a member because the write refers to it until its handler has run.
        _response.emplace();
        _response->version(11);
        _response->result(static_cast<unsigned>(reply.status));
        _response->set(http::field::content_type, reply.type);
        if (reply.allow) _response->set(http::field::allow, reply.allow);
        _response->keep_alive(!close);
        if (head) {
            // HEAD announces the length GET would send: the 404 text counts 14 bytes with its
            // newline, and none of them follow.
            _response->content_length(reply.body.size());
        } else {
            _response->body() = std::move(reply.body);
            _response->prepare_payload();
        }
    }

    // Logs the request once its reply is out, so the time includes the write, then chooses what
    // follows: close at once after a failed write or a stop, linger when the reply said close,
    // otherwise wait for the next request.
    void onWritten(const error_code& ec) {
        disarm();
        std::string line = utcTimestamp() + ' ' + (_method.empty() ? "-" : _method) + ' ' +
                           (_path.empty() ? "-" : escapeForLog(_path)) + ' ' + std::to_string(_status) + ' ' +
                           milliseconds(Clock::now() - _requestStart);
        if (!_note.empty()) line += ' ' + _note;
        if (ec) line += " closed=write-failed";
        _server.log(line);
        _response.reset();
        if (ec || _stopAsked) return closeNow();
        if (_close) return lingerClose();
        _parser.reset();
        waitForNext();
    }

    // A connection whose request never arrived whole: one log line, and a 408 when the deadline
    // ended it (nothing when the client sent nothing at all, or has gone).
    void abandoned(const error_code& ec, const char* what) {
        const bool headDone = _parser && _parser->is_header_done();
        // Counts unparsed bytes plus the body so far; a head already parsed has left the buffer
        // and is not included.
        const std::size_t bytes = _buffer.size() + (headDone ? _parser->get().body().size() : 0);
        const bool partial = headDone || bytes > 0;
        // A cancelled read reports the same error for a deadline and for a stop, so the flags are
        // looked at before the error code.
        const char* why = _timedOut ? "deadline" : _stopAsked ? "server-stop"
                          : (ec == http::error::end_of_stream || ec == http::error::partial_message ||
                             ec == net::error::eof)
                              ? "peer"
                              : "error";
        // A connection that sent nothing and went is no request (a health check, a closed
        // pre-connection); one that sent nothing until its deadline held a socket, so it counts.
        if (partial || (_timedOut && _served == 0)) {
            std::string line = utcTimestamp() + ' ' + _method + ' ' + (_path == "-" ? _path : escapeForLog(_path)) +
                               ' ' + (_timedOut && partial ? "408" : "-") + ' ' +
                               milliseconds(Clock::now() - _headStart) + " peer-port=" + std::to_string(_peerPort) +
                               ' ' + what + " bytes=" + std::to_string(bytes) + " closed=" + why;
            _server.log(line);
        }
        // Written here rather than through send(), whose onWritten() would log the request a
        // second time.
        if (_timedOut && partial) {
            compose(errorReply(408, true), false, true);
            _state = State::Writing;
            arm(kWriteDeadline);
            return http::async_write(_socket, *_response,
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

    // Ends the session from whichever state it is in. Cancelling the timer releases the reference
    // its handler holds; when the last handler is gone, the session is destroyed and leaves the
    // registry.
    void closeNow() {
        disarm();
        _state = State::Done;
        error_code ignored;
        _socket.close(ignored);
    }

    GameServer::Impl& _server;
    tcp::socket _socket;
    net::steady_timer _timer;
    unsigned _timerGeneration = 0;
    // Outlives the single request: bytes read beyond its end belong to the next one.
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _response;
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

bool GameServer::Impl::enter(Session* session, const std::shared_ptr<Session>& shared) {
    std::lock_guard<std::mutex> lock(sessionsMutex);
    if (stopRequested) return false;
    sessions.emplace(session, shared);
    return true;
}

// Waits for one connection; onAccept() calls it again to keep the chain going. The new socket is
// given a strand of its own, on which its session then runs.
void GameServer::Impl::accept() {
    acceptor.async_accept(net::make_strand(ioc),
                          [this](const error_code& ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void GameServer::Impl::onAccept(const error_code& ec, tcp::socket socket) {
    // Returning without another accept() ends the chain, which lets the I/O threads run out of
    // work during a stop.
    if (ec == net::error::operation_aborted || !acceptor.is_open() || stopRequested) return;
    if (ec) {
        // Out of file descriptors, most likely: the connections in progress go on, and
        // accepting resumes shortly.
        Clock::time_point now = Clock::now();
        // Retries come every 50 ms, about twenty a second; the log gets at most one line a second
        // of them.
        if (now - lastAcceptErrorLog > std::chrono::seconds(1)) {
            lastAcceptErrorLog = now;
            log(utcTimestamp() + " - - - - accept-error=\"" + escapeForLog(ec.message(), true) + "\"");
        }
        acceptRetry.expires_after(std::chrono::milliseconds(50));
        acceptRetry.async_wait([this](const error_code& waited) {
            if (!waited) accept();
        });
        return;
    }
    auto session = std::make_shared<Session>(*this, std::move(socket));
    // Moves to the session's strand before touching its state; the captured pointer keeps the
    // session alive until start() has handlers pending.
    net::dispatch(session->executor(), [session] { session->start(); });
    accept();
}

}  // namespace gameserver

namespace gameserver {

GameServer::GameServer(PlayerStore& store, ServerSettings settings)
    : _impl(std::make_shared<Impl>(store, std::move(settings))) {}

GameServer::~GameServer() { stop(); }

int GameServer::start() {
    Impl& impl = *_impl;
    // A second call is refused even after a failed first one, since `started` stays set.
    if (impl.started) return -1;
    impl.started = true;
    raiseOpenFileLimit();
    error_code ec;
    tcp::resolver resolver(impl.ioc);
    auto endpoints = resolver.resolve(impl.settings.host, std::to_string(impl.settings.port),
                                      tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || endpoints.empty()) return -1;
    tcp::endpoint endpoint = endpoints.begin()->endpoint();
    impl.acceptor.open(endpoint.protocol(), ec);
    // SO_REUSEADDR but not SO_REUSEPORT: a second server on a busy port must fail to bind
    // rather than share its connections.
    if (!ec) impl.acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) impl.acceptor.bind(endpoint, ec);
    if (!ec) impl.acceptor.listen(kListenBacklog, ec);
    if (ec) {
        impl.acceptor.close(ec);
        return -1;
    }
    // Asks the socket, because with a configured port of 0 the system has chosen one.
    const int port = impl.acceptor.local_endpoint(ec).port();
    const int workers = impl.settings.threads > 0 ? impl.settings.threads : 1;
    impl.storeWorkers.emplace(static_cast<std::size_t>(workers));
    int ioThreads = impl.settings.ioThreads;
    // hardware_concurrency() may be 0 when unknown, which becomes 1; 2 stays 2 and 16 becomes 4.
    if (ioThreads <= 0) ioThreads = static_cast<int>(std::min(4u, std::max(1u, std::thread::hardware_concurrency())));
    // Must come before the threads: run() returns at once when nothing is pending, and this accept
    // is the work that holds them.
    impl.accept();
    for (int i = 0; i < ioThreads; ++i) impl.threads.emplace_back([&impl] { impl.ioc.run(); });
    return port;
}

// Must not be called from one of the server's own threads, the log function included, because it
// joins them. Before start(), or on a second call, it returns at once.
void GameServer::stop() {
    Impl& impl = *_impl;
    if (!impl.started || impl.stopRequested.exchange(true)) return;
    // Held outside the lock: the last reference to a session may go with them.
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard<std::mutex> lock(impl.sessionsMutex);
        for (auto& entry : impl.sessions) {
            if (std::shared_ptr<Session> session = entry.second.lock()) open.push_back(std::move(session));
        }
    }
    // Session state has no lock, so the request to stop is posted to each strand rather than
    // called from here.
    for (auto& session : open) net::post(session->executor(), [session] { session->stopAsked(); });
    open.clear();
    net::post(impl.acceptor.get_executor(), [&impl] {
        error_code ignored;
        impl.acceptor.close(ignored);
        impl.acceptRetry.cancel();
    });
    // This is the wait for requests in progress: run() returns only when the acceptor is closed
    // and no session has an operation or work guard left.
    for (std::thread& thread : impl.threads) thread.join();
    impl.threads.clear();
    // A start that could not listen made no workers.
    if (impl.storeWorkers) impl.storeWorkers->join();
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
