// The HTTP client against a real server on a loopback port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "LoopbackHttp.h"
#include "ServicesFixture.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Scheduler.h"

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A listening socket on a free loopback port; optionally closed at once (a refused port).
class RawPort {
public:
    // Binding to port 0 makes the system pick a free port, and getsockname then reads back which
    // one. For the refused case the socket is closed at once but the number is kept, so a
    // connection to it finds no listener.
    explicit RawPort(bool listening) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        if (listening) {
            ::listen(_fd, 8);  // never accepted: the peer connects and then hears nothing
        } else {
            ::close(_fd);
            // Tells the destructor that there is nothing left to close.
            _fd = -1;
        }
    }
    ~RawPort() {
        if (_fd >= 0) ::close(_fd);
    }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

// What a response callback saw, copied out because a test looks at it after the callback has
// returned. The code starts at -1 so that the 0 reported for a transport failure can be told from
// a field that was never set.
struct Reply {
    bool called = false;
    bool nullResponse = false;
    bool succeed = false;
    long code = -1;
    std::string body;
    std::string error;
    std::string tag;
    bool onMainThread = false;
    unsigned long frame = 0;
};

// Runs a real server on its own thread while the test thread pumps frames. Tests send a request,
// run frames until the callback has filled a Reply, and then check it.
class HttpClientTest : public services_test::ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        server.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // Sends back the content type and the body joined by a bar, so one string shows both as
        // the server received them.
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
        server.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigBody(), "application/octet-stream");
        });
        server.Get("/counted", [this](const httplib::Request&, httplib::Response& res) {
            // Runs on a server thread while the test polls the counter, hence the atomic.
            ++served;
            res.set_content("counted", "text/plain");
        });
        port = testing_support::listenOnLoopback(server, serverThread);
        ASSERT_GT(port, 0);
        Director::getInstance();
    }
    // The client goes first, so its open requests are answered while the server and the fixture
    // still exist. It may already be gone, as some tests destroy it themselves. Stopping the
    // server lets its thread finish, and the thread must be joined before its std::thread is
    // destroyed, or the program terminates.
    void TearDown() override {
        HttpClient::destroyInstance();
        server.stop();
        serverThread.join();
        ServicesTest::TearDown();
    }

    // One mebibyte of letters in a fixed pattern: a, h, o, v, c and so on, repeating after 26. It
    // comes out the same on each call, so sender and checker can build it separately, and lost or
    // shifted bytes show up in a comparison.
    static std::string bigBody() {
        std::string body(1 << 20, '\0');
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7) % 26);
        return body;
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // A request whose only reference the client holds once sent.
    void send(const std::string& address, Reply& reply, HttpRequest::Type type = HttpRequest::Type::GET,
              const std::string& body = "", const std::vector<std::string>& headers = {}) {
        auto* request = new HttpRequest();
        request->setUrl(address);
        request->setRequestType(type);
        // Passes the length explicitly, so a body with zero bytes in it goes out whole.
        request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        request->setTag(address);
        // The callback keeps a reference to the caller's Reply, so that object has to stay alive
        // until the callback has run.
        request->setResponseCallback([&reply](HttpClient*, HttpResponse* response) {
            reply.called = true;
            reply.onMainThread = engine::isMainThread();
            reply.frame = Director::getInstance()->getTotalFrames();
            // A null response means that the client was torn down before it could deliver; there
            // is nothing further to read.
            if (!response) {
                reply.nullResponse = true;
                return;
            }
            reply.succeed = response->isSucceed();
            reply.code = response->getResponseCode();
            reply.body = response->getResponseDataString();
            reply.error = response->getErrorBuffer();
            reply.tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance()->send(request);
        // Gives up the creator's reference. From here the client's own reference keeps the request
        // alive, so it must not be touched again.
        request->release();
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
    std::atomic<int> served{0};
};

struct StatusCase {
    const char* name;
    const char* path;
    bool succeed;
    long code;
    const char* body;
    const char* error;
};
// How the case shows in test listings and failures.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class HttpStatusTest : public HttpClientTest, public ::testing::WithParamInterface<StatusCase> {};

// An error status is still a complete exchange: the request counts as failed, but the code and the
// body arrive, and the error text is made from the status, as in "HTTP 404".
TEST_P(HttpStatusTest, StatusDecidesSuccess) {
    const auto& c = GetParam();
    Reply reply;
    send(url(c.path), reply);
    // Nothing is delivered without frames, so the test runs them until the callback has fired. If
    // it never does, the checks below would read an unfilled Reply.
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return reply.called; }));
    EXPECT_FALSE(reply.nullResponse);
    EXPECT_EQ(reply.succeed, c.succeed);
    EXPECT_EQ(reply.code, c.code);
    EXPECT_EQ(reply.body, c.body);
    EXPECT_EQ(reply.error, c.error);
    EXPECT_EQ(reply.tag, url(c.path));
    // By the time its callback has run, a request no longer counts as pending.
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpStatusTest,
                         ::testing::Values(StatusCase{"ok", "/ok", true, 200, "hello", ""},
                                           StatusCase{"not_found", "/missing", false, 404, "no such page", "HTTP 404"},
                                           StatusCase{"server_error", "/broken", false, 500, "oops", "HTTP 500"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PostCase {
    const char* name;
    std::string body;
    std::vector<std::string> headers;
    std::string expected;
};
// How the case shows in test listings and failures.
void PrintTo(const PostCase& c, std::ostream* os) { *os << c.name; }

class HttpPostTest : public HttpClientTest, public ::testing::WithParamInterface<PostCase> {};

// The body must reach the server byte for byte, without any encoding. Unless the request brings
// its own Content-Type, the form type is sent, even with an empty body.
TEST_P(HttpPostTest, BodyGoesAsGiven) {
    const auto& c = GetParam();
    Reply reply;
    send(url("/echo"), reply, HttpRequest::Type::POST, c.body, c.headers);
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return reply.called; }));
    EXPECT_TRUE(reply.succeed) << reply.error;
    EXPECT_EQ(reply.body, c.expected);
}

// The binary case gives its length, 11, because a plain literal would end at the zero byte: 6
// characters up to the equals sign, 3 bytes of UTF-8, the zero and the z.
INSTANTIATE_TEST_SUITE_P(
    Posts, HttpPostTest,
    ::testing::Values(
        PostCase{"form", "uuid=a-b&version=1.0&os=Android&lang=ja", {},
                 "application/x-www-form-urlencoded|uuid=a-b&version=1.0&os=Android&lang=ja"},
        PostCase{"empty", "", {}, "application/x-www-form-urlencoded|"},
        PostCase{"own_content_type", "{\"a\":1}", {"Content-Type: application/json"}, "application/json|{\"a\":1}"},
        PostCase{"binary_and_unencoded", std::string("a b&c=\xE6\x97\xA5\0z", 11), {},
                 "application/x-www-form-urlencoded|" + std::string("a b&c=\xE6\x97\xA5\0z", 11)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, LargeBodiesBothWays) {
    Reply down, up;
    send(url("/big"), down);
    const std::string big = bigBody();
    // Sent before the first reply is awaited, so both large transfers are outstanding together.
    send(url("/echo"), up, HttpRequest::Type::POST, big, {"Content-Type: application/octet-stream"});
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return down.called && up.called; }));
    EXPECT_TRUE(down.succeed);
    EXPECT_EQ(down.body.size(), big.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print a megabyte of text.
    EXPECT_TRUE(down.body == big);
    EXPECT_TRUE(up.succeed) << up.error;
    EXPECT_TRUE(up.body == "application/octet-stream|" + big);
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithTransportText) {
    // The temporary is gone after this statement, but its socket was closed in the constructor
    // anyway; the number is all that is needed.
    const int closedPort = RawPort(false).port();
    Reply reply;
    send("http://127.0.0.1:" + std::to_string(closedPort) + "/x", reply);
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return reply.called; }));
    EXPECT_FALSE(reply.nullResponse);
    EXPECT_FALSE(reply.succeed);
    // No HTTP status ever arrived, so the code is 0. The search text below leaves out the first
    // letter to match both "Connect" and "connect".
    EXPECT_EQ(reply.code, 0);
    EXPECT_NE(reply.error.find("onnect"), std::string::npos) << reply.error;
}

TEST_F(HttpClientTest, OtherSchemesThanTheWebsAreRefused) {
    const std::string local = dir.file("secret.txt");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // request goes out. The file exists and can be read, so a client that followed the scheme
    // would return its content.
    std::ofstream(local) << "not for the network";
    Reply reply;
    send("file://" + local, reply);
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return reply.called; }));
    EXPECT_FALSE(reply.nullResponse);
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.body, "");
    EXPECT_NE(reply.error, "");
}

TEST_F(HttpClientTest, SilentServerTimesOut) {
    // The system completes the connection from the listen queue though nobody accepts it, so
    // connecting succeeds and it is the read that runs into its limit.
    RawPort silent(true);
    HttpClient::getInstance()->setTimeoutForConnect(1);
    // Down from the default of 30, which would keep the test waiting far longer.
    HttpClient::getInstance()->setTimeoutForRead(1);
    Reply reply;
    send("http://127.0.0.1:" + std::to_string(silent.port()) + "/x", reply);
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return reply.called; }));
    EXPECT_FALSE(reply.succeed);
    EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
}

TEST_F(HttpClientTest, DefaultTimeoutsAreSane) {
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForConnect(), 10);
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), 30);
}

TEST_F(HttpClientTest, ReplyArrivesOnTheMainThreadOnALaterFrameNeverInsideSend) {
    Director::getInstance()->mainLoop(1.0f / 60);
    // The baseline for the last check: the reply has to come in a frame with a higher number.
    const unsigned long frameAtSend = Director::getInstance()->getTotalFrames();
    Reply reply;
    send(url("/counted"), reply);
    EXPECT_FALSE(reply.called);
    // The request counts as pending as soon as send returns, whether or not the server has seen
    // it.
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);
    // Even once the server has answered, nothing is delivered until a frame runs.
    while (served.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The counter goes up before the answer is sent, so this pause gives the client time to
    // receive it. No frame runs meanwhile, and so the callback must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(reply.called);
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return reply.called; }));
    EXPECT_TRUE(reply.onMainThread);
    EXPECT_GT(reply.frame, frameAtSend);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, RequestsRunInTheOrderSent) {
    std::vector<std::string> order;
    // The request with the by far largest answer goes first. If requests ran side by side, the
    // short ones behind it could overtake it and change the order.
    for (const char* path : {"/big", "/ok", "/missing", "/counted"}) {
        auto* request = new HttpRequest();
        request->setUrl(url(path));
        request->setTag(path);
        request->setResponseCallback([&order](HttpClient*, HttpResponse* r) { order.push_back(r->getHttpRequest()->getTag()); });
        HttpClient::getInstance()->send(request);
        request->release();
    }
    ASSERT_TRUE(services_test::pumpFramesUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (std::vector<std::string>{"/big", "/ok", "/missing", "/counted"}));
}

TEST_F(HttpClientTest, TeardownAnswersPendingRequestsWithNullThenNeverCallsBack) {
    RawPort silent(true);
    Reply hanging, answered;
    send("http://127.0.0.1:" + std::to_string(silent.port()) + "/x", hanging);
    // Requests run one at a time, so this one cannot start while the first is waiting on the
    // silent port.
    send(url("/counted"), answered);  // queued behind the hanging one
    HttpClient::destroyInstance();
    // Both callbacks have run by the time destroyInstance returns; no frame was needed to deliver
    // them.
    EXPECT_TRUE(hanging.called && hanging.nullResponse);
    EXPECT_TRUE(answered.called && answered.nullResponse);
    // Fresh replies make a late second callback visible in the frames that follow.
    hanging = Reply();
    answered = Reply();
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_FALSE(hanging.called);
    EXPECT_FALSE(answered.called);
}

// Covers the gap between a finished transfer and the frame that would deliver it. No frame has run
// since the send, so teardown must answer with null even if the server's reply is already in.
TEST_F(HttpClientTest, FinishedButUndeliveredReplyIsAnsweredNullByTeardown) {
    Reply reply;
    send(url("/counted"), reply);
    while (served.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // most likely handed to the scheduler by now
    HttpClient::destroyInstance();
    EXPECT_TRUE(reply.called && reply.nullResponse);
    reply = Reply();
    // Anything still queued for the main thread would run in these frames; it must not reach the
    // callback a second time.
    for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_FALSE(reply.called);
}

}  // namespace
