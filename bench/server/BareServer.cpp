// bare_server --port N --threads N [--db PATH] [--loop-per-thread]
// The reference for the game server's benchmark: Boost.Beast as its own asynchronous example
// uses it (one io_context run by N threads, a strand per connection, a request and a response
// message per request), with nothing of the game server's own HTTP handling: no deadlines, no
// log, no framing checks, no form validation, no maintenance flag. --loop-per-thread: an
// io_context per thread instead, connections dealt round them, as the game server does.
//   POST /api/get_date.php       the Unix time
//   POST /api/create_player.php  (with --db) the form's fields stored by the game server's own
//                                SQLite store (so registrations arriving together share a
//                                commit, as in the game server), called from a pool of as many
//                                threads as game_server's default; answers the player's id
// So the ratio of the two measures the HTTP side alone, the storage's work being the same.
// Prints "listening on 127.0.0.1:PORT" when ready; SIGTERM or SIGINT ends it.
#include "gameserver/Options.h"
#include "gameserver/SqlitePlayerStore.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// Registrations wait for the disk on a pool of their own, as in game_server, whose default
// number of store workers this is.
const std::size_t kStoreThreads = static_cast<std::size_t>(gameserver::Options{}.threads);

std::unique_ptr<gameserver::SqlitePlayerStore> store;
std::optional<net::thread_pool> storeWorkers;

std::string formField(const std::string& body, const std::string& name) {
    std::size_t at = body.find(name + "=");
    if (at == std::string::npos) return "";
    at += name.size() + 1;
    return body.substr(at, body.find('&', at) - at);
}

std::string registerPlayer(const std::string& body) {
    try {
        gameserver::PlayerRegistration player;
        player.uuid = formField(body, "uuid");
        player.version = formField(body, "version");
        player.os = formField(body, "os");
        player.lang = formField(body, "lang");
        player.registeredAt = static_cast<std::int64_t>(std::time(nullptr));
        return std::to_string(store->registerPlayer(player));
    } catch (const std::exception&) {
        return "-4";
    }
}

class Session : public std::enable_shared_from_this<Session> {
public:
    explicit Session(tcp::socket&& socket) : _stream(std::move(socket)) {}

    void run() {
        net::dispatch(_stream.get_executor(), [self = shared_from_this()] { self->read(); });
    }

private:
    void read() {
        _request = {};
        http::async_read(_stream, _buffer, _request,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec) return close();
        if (_request.target() == "/api/create_player.php" && store) {
            // The reply comes back to the connection's executor.
            return net::post(*storeWorkers, [self = shared_from_this()] {
                std::string reply = registerPlayer(self->_request.body());
                net::post(self->_stream.get_executor(),
                          [self, reply = std::move(reply)]() mutable { self->respond(std::move(reply)); });
            });
        }
        respond(std::to_string(std::time(nullptr)));
    }

    void respond(std::string body) {
        _response = {};
        _response.version(11);
        _response.result(http::status::ok);
        _response.set(http::field::content_type, "text/plain; charset=utf-8");
        _response.keep_alive(_request.keep_alive());
        _response.body() = std::move(body);
        _response.prepare_payload();
        http::async_write(_stream, _response, [self = shared_from_this()](beast::error_code written, std::size_t) {
            if (written || !self->_response.keep_alive()) return self->close();
            self->read();
        });
    }

    void close() {
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _request;
    http::response<http::string_body> _response;
};

// Accepts on the first loop; each connection goes to the next loop in turn, or, with a single
// loop run by every thread, to a strand of its own.
class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(std::vector<std::unique_ptr<net::io_context>>& loops, tcp::acceptor& acceptor)
        : _loops(loops), _acceptor(acceptor) {}
    void accept() {
        auto accepted = [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
            if (!ec) std::make_shared<Session>(std::move(s))->run();
            if (ec != net::error::operation_aborted) self->accept();
        };
        if (_loops.size() == 1) return _acceptor.async_accept(net::make_strand(*_loops.front()), accepted);
        _acceptor.async_accept(*_loops[_next++ % _loops.size()], accepted);
    }

private:
    std::vector<std::unique_ptr<net::io_context>>& _loops;
    tcp::acceptor& _acceptor;
    std::size_t _next = 0;
};

}  // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string databasePath;
    int threads = 4;
    bool loopPerThread = false;
    for (int i = 1; i < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--loop-per-thread") {
            loopPerThread = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) arg = "";
        if (arg == "--port") port = std::atoi(argv[i + 1]);
        else if (arg == "--threads") threads = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--db") databasePath = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: bare_server --port N --threads N [--db PATH] [--loop-per-thread]\n");
            return 2;
        }
    }
    if (!databasePath.empty()) {
        store = std::make_unique<gameserver::SqlitePlayerStore>(databasePath);
        storeWorkers.emplace(kStoreThreads);
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::unique_ptr<net::io_context>> loops;
    if (loopPerThread) {
        for (int i = 0; i < threads; ++i) loops.push_back(std::make_unique<net::io_context>(1));
    } else {
        loops.push_back(std::make_unique<net::io_context>(threads));
    }
    net::io_context& first = *loops.front();
    tcp::acceptor acceptor(loopPerThread ? net::any_io_executor(first.get_executor())
                                         : net::any_io_executor(net::make_strand(first)));
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    acceptor.open(endpoint.protocol());
    acceptor.set_option(net::socket_base::reuse_address(true));
    acceptor.bind(endpoint);
    acceptor.listen(net::socket_base::max_listen_connections);
    std::printf("listening on 127.0.0.1:%d (bare)\n", acceptor.local_endpoint().port());
    std::fflush(stdout);
    std::make_shared<Listener>(loops, acceptor)->accept();
    std::vector<net::executor_work_guard<net::io_context::executor_type>> keep;
    for (auto& loop : loops) keep.push_back(net::make_work_guard(*loop));
    net::signal_set signals(first, SIGINT, SIGTERM);
    signals.async_wait([&](beast::error_code, int) {
        for (auto& loop : loops) loop->stop();
    });
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        net::io_context& loop = *loops[static_cast<std::size_t>(i) % loops.size()];
        pool.emplace_back([&loop] { loop.run(); });
    }
    for (std::thread& t : pool) t.join();
    // Registrations still in the store post their replies to the stopped loops, which are
    // still there.
    if (storeWorkers) storeWorkers->join();
    storeWorkers.reset();
    store.reset();
    return 0;
}
