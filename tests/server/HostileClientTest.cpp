// Clients that break the framing, pipeline, stall or hold sockets open: bytes sent as they
// are over real sockets, cut across several writes as an attacker would send them.
#include "ServerHarness.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

using namespace servertest;
using namespace std::string_literals;

namespace {

// Each test starts its own server on a database in a temporary directory, writes hand-made request
// bytes to it, and judges the replies, whether the socket was closed, and the stored players or
// the log. Hostile fixes the clock and covers refusals, pipelining and 100-continue. Deadlines
// shortens two waits so that time-outs show quickly, and reads the log once the server has
// stopped. Load keeps over a thousand sockets open while ordinary clients work. A complete, valid
// registration serves both as a normal request and as the payload placed behind refused ones.
const std::string kUuid = "7d1c2b3a-4e5f-4a6b-8c7d-9e0f1a2b3c4d";

// Content-Length is computed from the body, so the request is framed correctly for whatever uuid
// is passed. extraHeaders goes in directly before Content-Length, so each header in it must end
// with its own CRLF.
std::string registrationRequest(const std::string& uuid, const std::string& extraHeaders = "") {
    std::string body = registrationBody(uuid);
    return "POST /api/create_player.php HTTP/1.1\r\nHost: game\r\nContent-Type: " + std::string(kFormType) +
           "\r\n" + extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// With the clock pinned, the date reply is a known string and can be compared exactly.
gameserver::ServerSettings fixedClock() {
    gameserver::ServerSettings settings;
    settings.clock = [] { return std::int64_t{1700000000}; };
    return settings;
}

// Members are built in order and destroyed in reverse: the directory must exist before the server
// opens its database there, and must outlive the server.
class Hostile : public ::testing::Test {
protected:
    testing_support::TempDir dir;
    TestServer server{dir.file("players.sqlite"), fixedClock()};
};

TEST_F(Hostile, RefusedOrAmbiguousRequestsAreAnsweredOnceAndEndTheirConnection) {
    // A valid registration, used as bait. If the server went on reading after a refusal, these
    // bytes would produce a second reply and a stored player, and both are checked below.
    const std::string smuggled = registrationRequest(kUuid);
    const std::string form = registrationBody(kUuid);
    const std::string formLength = std::to_string(form.size());
    char chunkSize[16];
    // Chunk sizes are written in hexadecimal, so a 255-byte chunk would be announced as ff. The
    // chunk therefore covers the registration exactly and the chunked body is well formed; only
    // the transfer coding is left to refuse.
    std::snprintf(chunkSize, sizeof chunkSize, "%zx", smuggled.size());
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    // The 5000-byte case announces more than it sends, so its 413 has to come from the head alone.
    // The case with two lengths carries the bare form: believing the first length would register
    // the player, while believing the second would leave the form bytes to be read as the next
    // request.
    const Case cases[] = {
        // The refused body holds a whole registration: it must never be served.
        {"chunked body", "POST /api/create_player.php HTTP/1.1\r\nHost: game\r\nTransfer-Encoding: chunked\r\n\r\n" +
                             std::string(chunkSize) + "\r\n" + smuggled + "\r\n0\r\n\r\n",
         411},
        {"POST without a length", "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\n\r\n" + smuggled, 411},
        {"compressed body", "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nContent-Encoding: gzip\r\n"
                            "Content-Length: " + std::to_string(smuggled.size()) + "\r\n\r\n" + smuggled,
         415},
        {"chunked and a length", "POST /api/create_player.php HTTP/1.1\r\nHost: game\r\nContent-Length: 4\r\n"
                                 "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled,
         400},
        {"two different lengths", "POST /api/create_player.php HTTP/1.1\r\nHost: game\r\nContent-Type: " +
                                      std::string(kFormType) + "\r\nContent-Length: " + formLength +
                                      "\r\nContent-Length: 0\r\n\r\n" + form,
         400},
        {"length not a number", "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nContent-Length: abc\r\n\r\n" + smuggled,
         400},
        {"negative length", "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nContent-Length: -5\r\n\r\n" + smuggled,
         400},
        {"23-digit length",
         "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nContent-Length: 12345678901234567890123\r\n\r\n" + smuggled, 400},
        {"HTTP/1.1 without Host", "GET /rule.html HTTP/1.1\r\n\r\n" + smuggled, 400},
        {"two Hosts", "GET /rule.html HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n" + smuggled, 400},
        {"NUL in a header", "GET /rule.html HTTP/1.1\r\nHost: game\r\nX-Note: a\0b\r\n\r\n"s + smuggled,
         400},
        {"body over 4 KiB", "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nContent-Length: 5000\r\n\r\n" + smuggled,
         413},
        {"request line over 8 KiB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: game\r\n\r\n" + smuggled, 414},
        {"head over 8 KiB", "GET /rule.html HTTP/1.1\r\nHost: game\r\nX-Padding: " + std::string(9000, 'a') + "\r\n\r\n" +
                                smuggled,
         431},
        {"not HTTP", "HELLO\r\n\r\n" + smuggled, 400},
        {"unknown method", "BREW /api/get_date.php HTTP/1.1\r\nHost: game\r\n\r\n" + smuggled, 400},
    };
    // Each case gets a fresh connection to the same server, so a refusal that disturbed the server
    // itself would show up in the cases after it.
    for (const Case& c : cases) {
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        // Cut inside the request line, a header name, a value and the body.
        connection.send(split(c.bytes, {3, 20, 41, 60, c.bytes.size() - 30}));
        bool closed = false;
        // Reading goes on until the server closes or 2000 ms pass. A second reply to the bait
        // would arrive in this window and be counted.
        std::string received = connection.readUntilClosed(2000, closed);
        std::vector<RawReply> replies = parseReplies(received);
        // This has to be an ASSERT, because replies[0] is read next and would be out of range if
        // nothing came back.
        ASSERT_EQ(replies.size(), 1u) << c.what << ":\n" << received;
        EXPECT_EQ(replies[0].status, c.status) << c.what;
        // The header must announce what the socket then does. A client told to keep the connection
        // could send its next request into a socket that is being closed.
        EXPECT_NE(replies[0].headers.find("Connection: close"), std::string::npos) << c.what;
        EXPECT_EQ(replies[0].headers.find("Keep-Alive"), std::string::npos) << c.what;
        EXPECT_TRUE(closed) << c.what << ": the connection stayed open";
    }
    // Checked once after the whole table: a single bait or ambiguous form that got through in any
    // case would leave a row. Most cases carry the same uuid, so the count matters only as zero or
    // not zero.
    EXPECT_EQ(server.store().playerCount(), 0);
    EXPECT_EQ(server.store().findPlayer(kUuid), std::nullopt);
}

TEST_F(Hostile, PipelinedRequestsAreAnsweredInOrder) {
    const std::string date = "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nContent-Length: 0\r\n\r\n";
    const std::string page = "GET /rule.html HTTP/1.1\r\nHost: game\r\nConnection: close\r\n\r\n";
    // The three requests have replies that cannot be confused: a fixed number, a player id and an
    // HTML page. A swapped order therefore fails on the bodies even though the statuses are all
    // 200.
    const std::string three = date + registrationRequest(kUuid) + page;
    // The same bytes go out once as a single write and once in pieces, so the result must not
    // depend on how the requests fall into reads.
    for (bool oneWrite : {true, false}) {
        RawConnection connection(server.port());
        ASSERT_TRUE(connection.connected());
        if (oneWrite) {
            connection.send(three);
        } else {
            // The cuts fall on awkward places: before the last CRLF of the first head, after "POST
            // /a" of the second request, and after the "G" of the third. Each of the two middle
            // pieces thus ends one request, or part of it, and begins the next.
            connection.send(split(three, {date.size() - 2, date.size() + 7, three.size() - page.size() + 1}));
        }
        bool closed = false;
        std::string received = connection.readUntilClosed(2000, closed);
        std::vector<RawReply> replies = parseReplies(received);
        ASSERT_EQ(replies.size(), 3u) << received;
        EXPECT_EQ(replies[0].status, 200);
        EXPECT_EQ(replies[0].body, "1700000000");
        EXPECT_EQ(replies[1].status, 200);
        EXPECT_TRUE(std::regex_match(replies[1].body, std::regex("[1-9][0-9]*"))) << replies[1].body;
        EXPECT_EQ(replies[2].status, 200);
        // rfind with start position 0 can match only at the beginning, so this tests that the page
        // starts with the doctype.
        EXPECT_EQ(replies[2].body.rfind("<!DOCTYPE html>", 0), 0u);
        EXPECT_TRUE(closed) << "asked to close after the third";
    }
    // Both rounds register the same uuid, so the second round finds the existing player and the
    // count stays at one.
    EXPECT_EQ(server.store().playerCount(), 1);
}

TEST_F(Hostile, ABodyThatWaitsForContinueGetsIt) {
    const std::string form = registrationBody(kUuid);
    RawConnection connection(server.port());
    // Only the head is sent. The form is held back until the interim reply has been seen, as a
    // client using Expect does.
    connection.send("POST /api/create_player.php HTTP/1.1\r\nHost: game\r\nContent-Type: " + std::string(kFormType) +
                    "\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n");
    ASSERT_TRUE(connection.replyWaiting(2000));
    bool closed = false;
    // The connection stays open here, so the read ends by its 100 ms limit. It also takes the
    // interim reply off the socket, which leaves only the final reply for the count below.
    EXPECT_EQ(connection.readUntilClosed(100, closed), "HTTP/1.1 100 Continue\r\n\r\n");
    connection.send(split(form, {10, 40}));
    // No close was asked for, so this read may run for its full 500 ms before it returns the
    // reply.
    std::vector<RawReply> replies = parseReplies(connection.readUntilClosed(500, closed));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].status, 200);
    EXPECT_EQ(server.store().findPlayer(kUuid), std::stoll(replies[0].body));
}

// The deadlines, short here so that the test need not wait for the real ones.
class Deadlines : public ::testing::Test {
protected:
    // Only these two deadlines are changed; the clock and everything else keep their defaults, so
    // log times are real.
    static gameserver::ServerSettings shortDeadlines() {
        gameserver::ServerSettings settings;
        settings.headDeadline = std::chrono::milliseconds(300);
        settings.idleDeadline = std::chrono::milliseconds(300);
        return settings;
    }
    testing_support::TempDir dir;
    TestServer server{dir.file("players.sqlite"), shortDeadlines()};

    // The log lines that name this client's port.
    std::vector<std::string> linesOf(const std::vector<std::string>& log, int port) {
        // The space after the number is part of the search text. Without it port 5123 would also
        // match a line for port 51234.
        std::vector<std::string> mine;
        for (const std::string& line : log) {
            if (line.find("peer-port=" + std::to_string(port) + " ") != std::string::npos) mine.push_back(line);
        }
        return mine;
    }
};

TEST_F(Deadlines, AnUnfinishedHeadIsClosedAtItsDeadlineAndLoggedOnce) {
    // A slow-loris client: one byte of its head every 40 ms, for longer than the deadline.
    RawConnection slow(server.port());
    // The head is 91 bytes long and lacks the blank line that would end it. At one byte per 40 ms
    // it would take about 3.6 seconds, more than ten times the 300 ms deadline.
    const std::string head = "GET /support.html HTTP/1.1\r\nHost: game\r\nX-Padding: " + std::string(40, 'a');
    std::vector<std::string> bytes;
    for (char c : head) bytes.emplace_back(1, c);
    auto started = std::chrono::steady_clock::now();
    // In the loop below replyWaiting(40) is also the pause between bytes. The loop ends when a
    // reply arrives, a send fails or the bytes run out, and sent then tells how far the client
    // came.
    std::size_t sent = 0;
    while (sent < bytes.size() && !slow.replyWaiting(40) && slow.send(bytes[sent])) ++sent;
    // Cut by the deadline on the whole head, not by a time-out per read.
    EXPECT_LT(sent, bytes.size());
    // The lower bound catches a server that gives up on a slow but still permitted client too
    // early.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
    bool closed = false;
    std::string received = slow.readUntilClosed(2000, closed);
    EXPECT_TRUE(closed);
    std::vector<RawReply> replies = parseReplies(received);
    ASSERT_EQ(replies.size(), 1u) << received;
    EXPECT_EQ(replies[0].status, 408);

    // Part of a head, then the client goes.
    RawConnection gone(server.port());
    // 13 and 22 bytes, 35 in all, which is the count expected in the log line for this port.
    gone.send(std::vector<std::string>{"POST /api/get", "_date.php HTTP/1.1\r\nHo"});
    // The pause gives the server time to read both pieces before the close. It must stay well
    // below 300 ms, or the deadline and not the client would end this connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    gone.close();

    // Nothing at all until the deadline.
    RawConnection silent(server.port());
    // A client that sent nothing gets no 408, just a closed socket. The log still records it, with
    // a dash as the status.
    std::string nothing = silent.readUntilClosed(2000, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(nothing, "");

    // A kept-alive connection after a whole request: closed when idle, without a line of its own.
    RawConnection kept(server.port());
    kept.send("POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nContent-Length: 0\r\n\r\n");
    // The call returns when the idle deadline closes the connection, so the single reply and the
    // close are both seen here.
    std::string answered = kept.readUntilClosed(2000, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(parseReplies(answered).size(), 1u);

    // The server is stopped before its log is read, so the counts below are taken from a finished
    // log.
    server.stop();
    const std::vector<std::string> log = server.logLines();
    // The captures are the status or a dash, the whole milliseconds held, the bytes received and
    // who ended the connection. regex_match must cover the whole line, so extra text would fail
    // too.
    const std::regex incomplete(R"(\S+Z - - (408|-) (\d+)\.\d{3}ms peer-port=\d+ incomplete-head bytes=(\d+) closed=(\w+))");
    struct Expected {
        int port;
        const char* status;
        // Zero means that the count is not compared. For the slow client it depends on timing and
        // cannot be fixed in advance.
        std::size_t bytes;
        const char* why;
        int minHeldMs;
    };
    // The ports are asked for after the connections have ended, one of them after close(), so
    // localPort() must still give the port used while connected.
    const Expected expected[] = {
        {slow.localPort(), "408", 0, "deadline", 300},
        {gone.localPort(), "-", 35, "peer", 0},
        {silent.localPort(), "-", 0, "deadline", 300},
    };
    for (const Expected& e : expected) {
        std::vector<std::string> lines = linesOf(log, e.port);
        ASSERT_EQ(lines.size(), 1u) << "port " << e.port;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[0], match, incomplete)) << lines[0];
        EXPECT_EQ(match[1].str(), e.status) << lines[0];
        EXPECT_GE(std::stoi(match[2].str()), e.minHeldMs) << lines[0];
        if (e.bytes > 0) {
            EXPECT_EQ(std::stoul(match[3].str()), e.bytes) << lines[0];
        }
        EXPECT_EQ(match[4].str(), e.why) << lines[0];
    }
    EXPECT_TRUE(linesOf(log, kept.localPort()).empty());
    std::size_t requests = 0;
    // The comparison yields 0 or 1, so the sum counts matching lines. Only the kept connection
    // completed this request; the one that left halfway must not appear as served.
    for (const std::string& line : log) requests += line.find("POST /api/get_date.php 200") != std::string::npos;
    EXPECT_EQ(requests, 1u);
}

// The short form of the load test in bench/server: idle and slow-loris sockets held open while
// a normal client registers and asks for the time, each request on a connection of its own.
TEST(Load, IdleAndSlowSocketsDoNotHoldBackOtherClients) {
    constexpr int kIdle = 1000;
    constexpr int kSlow = 100;
    constexpr int kRequests = 100;
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    testing_support::TempDir dir;
    TestServer server(dir.file("players.sqlite"));
    // Read again because starting the server may have changed the limit of this process, and the
    // check below needs the new value.
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max != RLIM_INFINITY) {
        EXPECT_EQ(limit.rlim_cur, limit.rlim_max) << "the server raises the limit to the hard limit";
    }
    // Client and server share one process, so each connection takes two descriptors: 2 * 1100 plus
    // 100 spare makes 2300. Below that the test is skipped, since it would measure the limit and
    // not the server.
    if (limit.rlim_cur < 2 * (kIdle + kSlow) + 100) GTEST_SKIP() << "open-file limit " << limit.rlim_cur << " too low";

    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < kIdle; ++i) {
        idle.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(idle.back()->connected()) << i;
    }
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server.port()));
        ASSERT_TRUE(slow.back()->connected()) << i;
    }
    std::atomic<bool> done{false};
    // From here until join() the slow connections belong to this thread. The main thread uses only
    // EXPECT meanwhile, because an ASSERT would return early and destroy a running std::thread,
    // which ends the program.
    std::thread loris([&] {
        const std::string head = "POST /api/get_date.php HTTP/1.1\r\nHost: game\r\nX-Padding: ";
        for (std::size_t at = 0; !done; ++at) {
            // After the head text runs out, each socket keeps receiving padding, so its header
            // line does not end. The result of send is ignored, so a socket that was cut does not
            // stop the round for the others.
            for (auto& connection : slow) connection->send(std::string(1, at < head.size() ? head[at] : 'a'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // The fixed seed gives the same uuids on each run. They must differ from one another, as the
    // player count at the end is compared with the number of requests.
    std::mt19937_64 random(99);
    int answered = 0;
    for (int i = 0; i < kRequests; ++i) {
        auto http = client(server.port());
        std::string id = registerPlayer(*http, randomUuid(random));
        std::string date = post(*http, "/api/get_date.php", "", "");
        // A reply starting with a minus sign is an error code. The empty check comes first because
        // front() on an empty string is undefined.
        if (!id.empty() && id.front() != '-' && !date.empty() && date.front() != '-') ++answered;
    }
    done = true;
    loris.join();
    EXPECT_EQ(answered, kRequests);
    EXPECT_EQ(server.store().playerCount(), kRequests);
}

}  // namespace
