// Registration of a new player against a loopback game server, one case per kind of reply.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <SQLiteCpp/SQLiteCpp.h>

#include "PlayerState.h"
#include "PlayerStateSaveDao.h"
#include "StubHttpServer.h"
#include "UrlParam.h"
#include "WebUtils.h"
#include "dao_support.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/HttpClient.h"
#include "engine/NativeBridge.h"

namespace {

using data_tests::LogCapture;
using data_tests::WritableDirTest;

// The engine's application needs these three hooks. They do nothing here, since the tests run the
// frames themselves.
class TestApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The registration request on a loopback port.
class LoopbackServer {
public:
    static constexpr const char* CREATE = "/api/create_player.php";

    // Sets the reply for the requests that follow. The delay holds it back, which lets a test run
    // into the client's read timeout.
    void answer(const std::string& reply, int status = 200, const std::string& contentType = "text/plain",
                std::chrono::milliseconds delay = std::chrono::milliseconds(0)) {
        _stub.answer(CREATE, reply, status, contentType, delay);
    }
    // The request bodies received so far. Their number also tells how many requests reached the
    // server.
    std::vector<std::string> bodies() { return _stub.bodies(CREATE); }
    int port() const { return _stub.port(); }

private:
    testing_support::StubHttpServer _stub{CREATE};
};

using testing_support::unusedLoopbackPort;

// Changing the environment is not enough on its own: reload() makes UrlParam take up the new
// address.
void pointServerAt(const std::string& base) {
    setenv("GAME_SERVER_BASE", base.c_str(), 1);
    UrlParam::reload();
}

class RegistrationTest : public WritableDirTest {
protected:
    void SetUp() override {
        WritableDirTest::SetUp();
        makeSaveDatabase();
        // The stub is a member and already has its port here, so the address can be built from it.
        pointServerAt("http://127.0.0.1:" + std::to_string(server.port()) + "/");
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->addCustomEventListener(PlayerState::NOTICE_CREATE_PLAYER_SUCCESS, [this](engine::EventCustom*) {
            ++successes;
            // Reads the row inside the listener. That tells an id saved before the event from one
            // saved after it, which a check at the end of the test could not.
            idAtSuccess = rowId();
        });
        events->addCustomEventListener(PlayerState::NOTICE_CREATE_PLAYER_FAIL, [this](engine::EventCustom*) { ++failures; });
    }
    // The listeners capture this fixture, so they have to go before it does. The address is reset
    // too, or later tests would aim at a port that is no longer served.
    void TearDown() override {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->removeCustomEventListeners(PlayerState::NOTICE_CREATE_PLAYER_SUCCESS);
        events->removeCustomEventListeners(PlayerState::NOTICE_CREATE_PLAYER_FAIL);
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
        WritableDirTest::TearDown();
    }
    // Frames until the reply has been handled (real network I/O, bounded).
    void runUntilAnswered() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        engine::Director::getInstance()->mainLoop(1.0f / 30);
        // Ends with the first event of either kind, or after five seconds. The counters must
        // therefore be 0 on entry: a test that registers twice resets them in between.
        while (successes + failures == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            engine::Director::getInstance()->mainLoop(1.0f / 30);
        }
        // Two events for one request fail here as well. An ASSERT in a helper leaves just the
        // helper, so the calling test still runs on.
        ASSERT_EQ(successes + failures, 1) << "no answer event";
    }
    // The retry road: the stored row re-read, then the request.
    void registerAgain(PlayerState& p) {
        // Loads the stored uuid and id into the object. The request then carries the uuid from the
        // row.
        p.init();
        p.createPlayer();
        runUntilAnswered();
    }
    int64_t rowId() {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        // Read as 64 bits, because ids may lie beyond 32 bits.
        return db.execAndGet("SELECT id FROM player_state").getInt64();
    }
    // The id is left at its default of -1, which marks a player the server does not know yet.
    void insertUnregistered(const std::string& uuid) {
        PlayerState p;
        p.set_uuid(uuid);
        PlayerStateSaveDao dao;
        dao.insert(p);
    }

    TestApplication application;
    LoopbackServer server;
    int successes = 0, failures = 0;
    int64_t idAtSuccess = 0;
};

// The order that matters on a first launch: insert the row with id -1, send the request, save the
// id from the reply, then raise the event. If the request fails, the uuid is still there for
// another try.
TEST_F(RegistrationTest, FirstLaunchCreatesTheRowAndRegistersItsUuid) {
    server.answer("42");
    PlayerState p;
    p.createSaveData();
    EXPECT_EQ(rowId(), -1);  // inserted before the reply
    runUntilAnswered();
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(idAtSuccess, 42);  // saved before the event
    EXPECT_EQ(p.get_id(), 42);
    // The text form of a UUID: 32 hex digits and 4 hyphens.
    ASSERT_EQ(p.get_uuid().size(), 36u);
    const auto bodies = server.bodies();
    ASSERT_EQ(bodies.size(), 1u);
    // The version is empty because no native method that could supply it is registered in this
    // test.
    EXPECT_EQ(bodies[0], "uuid=" + p.get_uuid() + "&version=&os=Android&lang=ja");
    // A new object finds the stored row and takes it as registered.
    PlayerState probe;
    EXPECT_TRUE(probe.firstInitializeIsSucceed());
    EXPECT_EQ(probe.get_uuid(), p.get_uuid());
}

// White space around the number is ignored: " 77\r\n" counts as 77.
TEST_F(RegistrationTest, ReplyEndingInALineBreakRegisters) {
    insertUnregistered("u-nl");
    server.answer(" 77\r\n");
    PlayerState p;
    registerAgain(p);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(rowId(), 77);
}

// A retry must not make up a new uuid. The server has to see the one from the row.
TEST_F(RegistrationTest, RepeatedRegistrationSendsTheStoredUuid) {
    insertUnregistered("stored-uuid");
    server.answer("9000000000");  // ids beyond 32 bits stay whole
    PlayerState p;
    registerAgain(p);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(rowId(), 9000000000LL);
    ASSERT_EQ(server.bodies().size(), 1u);
    EXPECT_EQ(server.bodies()[0], "uuid=stored-uuid&version=&os=Android&lang=ja");
}

// Replies that give no usable id. The codes -1 to -4 and -9999 have messages of their own, and
// anything else that is not a plain positive number gets the message for an empty response. "0x2a"
// is not read as hex, "4 2" is not cut to 4, and the twenty nines do not fit into 64 bits.
TEST_F(RegistrationTest, UnusableRepliesKeepTheRowUnregistered) {
    const std::string e0000 = Qel::WebUtils::EMPTY_RESPONSE_MESSAGE;
    struct Case { std::string reply; std::string message; };
    const Case cases[] = {
        {"-1", "プレイヤー登録に失敗しました\nエラーコード : E0001"},
        {"-2", "プレイヤー登録に失敗しました\nエラーコード : E0002"},
        {"-3", "プレイヤー登録に失敗しました\nエラーコード : E0003"},
        {"-4", "プレイヤー登録に失敗しました\nエラーコード : E0004"},
        {"-9999", "只今メンテナンス中です\n時間をあけて再度お試しください\nエラーコード : E9999"},
        {"", e0000},
        {"<html><body>Please log in to the hotel Wi-Fi</body></html>", e0000},
        {"0x2a", e0000},
        {"-1\n", "プレイヤー登録に失敗しました\nエラーコード : E0001"},
        {"4 2", e0000},
        {"99999999999999999999", e0000},
    };
    // One row serves the whole table, since no case may change its id.
    insertUnregistered("u-1");
    for (const auto& c : cases) {
        // runUntilAnswered() waits for the sum to leave 0, so the counts of the previous case have
        // to be cleared.
        successes = failures = 0;
        server.answer(c.reply, 200, c.reply.rfind("<html>", 0) == 0 ? "text/html" : "text/plain");
        PlayerState p;
        registerAgain(p);
        EXPECT_EQ(failures, 1) << c.reply;
        EXPECT_EQ(p.get_id(), -1) << c.reply;
        EXPECT_EQ(rowId(), -1) << c.reply;
        const Qel::Response response = p.get_create_player_response();
        EXPECT_EQ(response.is_success, 0) << c.reply;
        // A reply did arrive, so this is a failed registration and not a failed connection.
        EXPECT_EQ(response.is_connection_error, 0) << c.reply;
        // The body is kept as received. For "-1\n" the line break is still there, although the
        // number was read without it.
        EXPECT_EQ(response.body, c.reply);
        EXPECT_EQ(response.message, c.message) << c.reply;
    }
}

// With status 500 the body "oops" is not looked at as an id: the status alone makes it a
// connection failure.
TEST_F(RegistrationTest, ServerErrorStatusIsAConnectionFailure) {
    insertUnregistered("u-1");
    server.answer("oops", 500);
    PlayerState p;
    registerAgain(p);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(p.get_create_player_response().is_connection_error, 1);
    EXPECT_EQ(p.get_create_player_response().message, Qel::WebUtils::CONNECTION_ERROR_MESSAGE);
}

TEST_F(RegistrationTest, RefusedAndSilentServersAreConnectionFailures) {
    insertUnregistered("u-1");
    // Nothing listens on this port, so the connection is refused at once.
    const int closedPort = unusedLoopbackPort();
    pointServerAt("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    PlayerState p;
    registerAgain(p);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(p.get_create_player_response().is_connection_error, 1);
    EXPECT_FALSE(p.get_create_player_response().body.empty());  // the transport's error text

    failures = 0;
    pointServerAt("http://127.0.0.1:" + std::to_string(server.port()) + "/");
    // The reply takes 1.5 seconds and the read timeout below is 1 second, so the client gives up
    // first.
    server.answer("42", 200, "text/plain", std::chrono::milliseconds(1500));
    auto* client = engine::HttpClient::getInstance();
    // The client is shared by the whole process. Its old timeout is put back before the checks.
    const int previousTimeout = client->getTimeoutForRead();
    client->setTimeoutForRead(1);
    p.createPlayer();
    runUntilAnswered();
    client->setTimeoutForRead(previousTimeout);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(p.get_create_player_response().message, Qel::WebUtils::CONNECTION_ERROR_MESSAGE);
    // The late "42" must not end up in the row.
    EXPECT_EQ(rowId(), -1);
}

// A row that could not be read leaves the uuid empty: nothing may reach the server then.
TEST_F(RegistrationTest, NoRegistrationWithoutAUuid) {
    // Without the save file, reading the row fails and the uuid keeps its empty default.
    std::filesystem::remove(Qel::DatabaseUtils::getMovedSaveDataPath());
    LogCapture log;
    PlayerState p;
    ASSERT_FALSE(p.firstInitializeIsSucceed());  // the failed count answers "a row exists"
    p.init();
    ASSERT_EQ(p.get_uuid(), "");
    p.createPlayer();
    // No event may come from inside createPlayer(). Callers can then treat this failure like one
    // that came over the network.
    EXPECT_EQ(failures, 0);  // reported on a later frame, as a reply would be
    runUntilAnswered();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(server.bodies().empty());
    EXPECT_EQ(p.get_create_player_response().message, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE);
}

// The uuid holds characters with a meaning in a form body. Unencoded, "a&os=evil=1" would split
// into a second os field. Here & becomes %26, = becomes %3D, the space %20, + becomes %2B and %
// becomes %25.
TEST_F(RegistrationTest, FormValuesAreEncoded) {
    insertUnregistered("a&os=evil=1 +%");
    // Stands in for the Java method that reports the app version, which then appears in the body.
    engine::NativeBridge::getInstance()->registerMethod(
        "jp/qel/grillgirl/AppActivity", "getAppVersion", "()Ljava/lang/String;",
        [](const engine::ValueVector&) { return engine::Value("1.2.0"); });
    application.setTargetPlatform(engine::Platform::OS_IPAD);
    // A language the request has no value for is sent as "other".
    application.setCurrentLanguageCode("sv");
    server.answer("5");
    PlayerState p;
    registerAgain(p);
    // The bridge is shared too. It is cleared before the ASSERT, which could leave the test early.
    engine::NativeBridge::getInstance()->clear();
    ASSERT_EQ(server.bodies().size(), 1u);
    EXPECT_EQ(server.bodies()[0], "uuid=a%26os%3Devil%3D1%20%2B%25&version=1.2.0&os=iPad&lang=other");
}

}  // namespace
