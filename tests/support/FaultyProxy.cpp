/*
 * Listens on a loopback port, reads one HTTP request per connection and answers it according to
 * the fault then in force. The constructor binds the socket and starts the accept thread, which
 * gives each connection its own thread running serve(). There the request is read, the fault
 * settings are copied under _mutex and the reply is written. _mutex also guards the list of
 * connection threads. _stopping is an atomic flag polled by the waiting loops, so the destructor
 * can end them and join the threads before it closes the listener.
 */
#include "FaultyProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// send() may take only part of the data, so the loop goes on from `sent` until all of it is handed
// over. MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
// could end the whole test process.
bool sendAll(int socket, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;  // the game gave up (a time-out, or it read enough)
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Content-Length is counted from the body, so a reply cut short is recognisably incomplete to the
// reader. Any status but 200 gets the same reason phrase, including one that forward() passes on.
std::string reply(int status, const std::string& contentType, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Internal Server Error") +
           "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

const char* const HTML_PAGE =
    "<!DOCTYPE html>\n<html><head><title>Sign in</title></head>"
    "<body><p>Sign in to use this network.</p></body></html>\n";

// One request: its head, then as many body bytes as Content-Length says. Returns the path
// and the body; false when the connection closed first.
bool readRequest(int socket, std::string& path, std::string& body) {
    std::string data;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    // A read can end anywhere, even inside the blank line, so the search runs over everything
    // gathered so far.
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
    }
    const std::string head = data.substr(0, headEnd);
    const size_t pathStart = head.find(' ');
    const size_t pathEnd = head.find(' ', pathStart + 1);
    if (pathStart == std::string::npos || pathEnd == std::string::npos) return false;
    path = head.substr(pathStart + 1, pathEnd - pathStart - 1);
    size_t length = 0;
    std::string lower = head;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t field = lower.find("\r\ncontent-length:");
    // 17 is the length of "\r\ncontent-length:", and stoul skips the space after it:
    // "\r\nContent-Length: 12" gives 12. Lower-casing keeps positions, so an offset found in
    // `lower` also fits `head`. Without the field the length stays 0 and no more is read.
    if (field != std::string::npos) length = std::stoul(head.substr(field + 17));
    // The reads for the head may already have brought in part of the body; those bytes count
    // towards the length.
    body = data.substr(headEnd + 4);
    while (body.size() < length) {
        const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        body.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

FaultyProxy::FaultyProxy(int upstreamPort) : _upstreamPort(upstreamPort) {
    _listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listener < 0) throw std::runtime_error("proxy: no socket");
    const int yes = 1;
    ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below then tells which one it was.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 16) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(_listener);
        throw std::runtime_error("proxy: cannot listen on loopback");
    }
    _port = ntohs(address.sin_port);
    // Started last, because the thread uses _listener at once and a throw above must not leave a
    // thread running.
    _acceptor = std::thread([this] { acceptLoop(); });
}

FaultyProxy::~FaultyProxy() {
    _stopping = true;
    // With the acceptor joined, no connection can be added any more. The list is then swapped out
    // so that the joins happen without _mutex, which a connection thread may still need in
    // serve().
    _acceptor.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        connections.swap(_connections);
    }
    for (auto& connection : connections) connection.join();
    ::close(_listener);
}

void FaultyProxy::set(Fault fault, std::chrono::milliseconds late) {
    std::lock_guard<std::mutex> lock(_mutex);
    _fault = fault;
    _late = late;
}

std::string FaultyProxy::base() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

void FaultyProxy::acceptLoop() {
    while (!_stopping) {
        pollfd waiting{_listener, POLLIN, 0};
        // The 20 ms limit lets the loop notice _stopping even when nobody connects; a plain
        // accept() would block the destructor's join.
        if (::poll(&waiting, 1, 20) <= 0) continue;
        const int client = ::accept(_listener, nullptr, nullptr);
        if (client < 0) continue;
        std::lock_guard<std::mutex> lock(_mutex);
        _connections.emplace_back([this, client] {
            serve(client);
            ::close(client);
        });
    }
}

// Sleeps in 5 ms slices, so a long delay does not hold up the destructor by its full length.
bool FaultyProxy::waitOrStop(std::chrono::milliseconds time) {
    const auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until) {
        if (_stopping) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return !_stopping;
}

// Passes on only the status and body of the upstream answer; its headers are replaced by those of
// reply().
std::string FaultyProxy::forward(const std::string& path, const std::string& body) {
    httplib::Client upstream("127.0.0.1", _upstreamPort);
    upstream.set_connection_timeout(5);
    upstream.set_read_timeout(5);
    auto answer = upstream.Post(path, body, "application/x-www-form-urlencoded");
    if (!answer) return reply(500, "text/plain", "");  // the test's own server is down: plainly wrong
    return reply(answer->status, "text/plain", answer->body);
}

void FaultyProxy::serve(int client) {
    std::string path, body;
    if (!readRequest(client, path, body)) return;
    // Counted once the request has been read in full and before it is answered, so faulty and
    // unanswered cases count too.
    ++_requests;
    Fault fault;
    std::chrono::milliseconds late;
    {
        // Copied out so that the lock is not held while a reply is delayed or sent, and a later
        // set() leaves this request alone.
        std::lock_guard<std::mutex> lock(_mutex);
        fault = _fault;
        late = _late;
    }
    switch (fault) {
        case Fault::PASS: sendAll(client, forward(path, body)); break;
        case Fault::EMPTY: sendAll(client, reply(200, "text/plain", "")); break;
        case Fault::NEGATIVE_CODE: sendAll(client, reply(200, "text/plain", NEGATIVE_CODE_BODY)); break;
        case Fault::HTML_200: sendAll(client, reply(200, "text/html", HTML_PAGE)); break;
        case Fault::HTML_500: sendAll(client, reply(500, "text/html", HTML_PAGE)); break;
        case Fault::HUGE_BODY: {
            std::string page(HUGE_BODY_SIZE, ' ');
            const std::string html = HTML_PAGE;
            // The page is the short HTML text followed by spaces, up to 10,485,760 bytes in all.
            std::memcpy(&page[0], html.data(), html.size());
            sendAll(client, reply(200, "text/html", page));
            break;
        }
        case Fault::HOLD_OPEN: {
            // Until the game gives up (its time-out closes the connection) or the test ends.
            while (!_stopping) {
                pollfd open{client, POLLIN, 0};
                if (::poll(&open, 1, 20) > 0) {
                    char byte;
                    // MSG_PEEK looks without consuming: 0 means the client closed the connection,
                    // a negative result an error.
                    if (::recv(client, &byte, 1, MSG_PEEK) <= 0) break;
                }
            }
            break;
        }
        case Fault::RESET_MID_BODY: {
            // The head takes 86 bytes, so the full reply has 4086 and half of it is 2043: the
            // client gets 1957 of the 4000 body bytes promised.
            std::string full = reply(200, "text/plain", std::string(4000, '7'));
            sendAll(client, full.substr(0, full.size() / 2));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the half reaches the game first
            // Lingering switched on with a time of 0 makes close() send a reset. The close itself
            // follows in acceptLoop() once serve() returns.
            linger abort{1, 0};  // close with a reset, not an orderly end
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            break;
        }
        case Fault::LATE:
            if (waitOrStop(late)) sendAll(client, forward(path, body));
            break;
    }
}

}  // namespace testing_support
