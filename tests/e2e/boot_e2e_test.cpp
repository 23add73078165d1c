// The whole start-up against the real game server on loopback: from launch to the first
// screen, registration, the server time, failures with their retry, and a trip to the
// background and back.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "../shell/clock_support.h"

#include "DataManipulationModel.h"
#include "DeployedMeatsList.h"
#include "FileUtils.h"
#include "GameApplication.h"
#include "GameDirector.h"
#include "GameInitializeScene.h"
#include "SingleButtonDialog.h"
#include "TimeCorrectionLayer.h"
#include "UserWaitingLayer.h"
#include "WebUtils.h"
#include "engine/Button.h"
#include "engine/UserDefault.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"
#include "loopback_game.h"

namespace {

using namespace shell_tests;
using testing_support::Harness;
using e2e_support::savedRow;
using e2e_support::shows;

// The server's clock stands still at this value unless a test changes it. Any seconds beyond it in
// the game's times were therefore added by the game's own clock.
constexpr int64_t SERVER_TIME = 1700000000;

// One launch of the game: a fresh writable directory, the headless engine and the
// application the engine would start.
struct GameRun {
    static Harness::Options options() {
        Harness::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.designSize = engine::Size(0, 0);  // the game sets its own
        return o;
    }
    // Two separate player states are reset, the one of the EntityManager and the one of the data
    // manipulation model. Leaving either as it was would let the player of an earlier test leak
    // into this launch.
    GameRun() : harness(options()) {
        // The owners live for the process; a launch starts from their empty state.
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
    }
    // Declared before the application, so the engine exists when the application is constructed
    // and is still there when it is destroyed.
    Harness harness;
    GameApplication app;
};

class BootE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = std::make_unique<gameserver::SqlitePlayerStore>(storeDir.path() + "players.sqlite");
        // Port 0 lets the system choose a free port, and startServer stores the one it got in the
        // port member.
        server = startServer(0);
        ASSERT_GT(port, 0);
        pointServerAt(base(port));
    }
    // The server address lives in the environment and in static strings, which outlast the
    // fixture, so both are set back.
    void TearDown() override {
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }

    // Overwrites the port member as a side effect. A test that starts a second server has to save
    // the first port and restore it. The new server works on the same store, so it knows the
    // players registered before.
    std::unique_ptr<gameserver::GameServer> startServer(int wantedPort) {
        gameserver::ServerSettings settings;
        settings.port = wantedPort;
        settings.threads = 4;
        // The server runs on threads of its own, so the clock reads an atomic and the log callback
        // takes a mutex. Both refer to this fixture, which has to outlive the server.
        settings.clock = [this] { return serverNow.load(); };
        settings.log = [this](std::string_view line) {
            std::lock_guard<std::mutex> lock(logMutex);
            serverLog.emplace_back(line);
        };
        auto started = std::make_unique<gameserver::GameServer>(*store, settings);
        port = started->start();
        return started;
    }
    static std::string base(int p) { return "http://127.0.0.1:" + std::to_string(p) + "/"; }
    // Counts logged POST requests for one path. The space after the path keeps a longer path with
    // the same beginning from matching.
    int requests(const std::string& path) {
        std::lock_guard<std::mutex> lock(logMutex);
        int n = 0;
        for (auto& line : serverLog) n += line.find("POST " + path + " ") != std::string::npos ? 1 : 0;
        return n;
    }

    // A save database already in the writable directory (a returning player), with a row.
    static void placeSaveData(const std::string& columns, const std::string& values) {
        // Copies the packaged database to the place where the game keeps its save and then adds
        // the row. It needs the writable directory that GameRun sets up, so it is called after
        // creating the run and before the launch. Values are pasted into the SQL as they are, so
        // callers quote their strings.
        ASSERT_TRUE(Qel::FileUtils::moveFile(Qel::DatabaseUtils::getResourcesSaveDataPath(),
                                            Qel::DatabaseUtils::getMovedSaveDataPath()));
        testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                               "INSERT INTO player_state (" + columns + ") VALUES (" + values + ");");
    }
    // Registers directly in the store, without a request, so the counts from requests() stay
    // untouched. The id is returned as text, ready for placeSaveData.
    std::string registered(const std::string& uuid) {
        return std::to_string(e2e_support::registerPlayer(*store, uuid));
    }
    // Null once another scene is shown, which is how a test can tell whether the boot scene is
    // still up.
    static GameInitializeScene* bootLayer() { return firstNodeOf<GameInitializeScene>(shownScene()); }
    static SingleButtonDialog* dialog() { return firstNodeOf<SingleButtonDialog>(shownScene()); }

    testing_support::TempDir storeDir;
    std::atomic<int64_t> serverNow{SERVER_TIME};
    std::mutex logMutex;
    std::vector<std::string> serverLog;
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    int port = 0;
    // Declared last and so destroyed first: the server goes while the store, the clock value and
    // the log it uses still exist.
    std::unique_ptr<gameserver::GameServer> server;
};

TEST_F(BootE2eTest, FirstLaunchEndsInTheStoryScene1Point5SecondsAfterTheTimeReply) {
    GameRun run;
    auto* director = engine::Director::getInstance();
    std::optional<double> replyAt;
    // Registered before the launch so that the event cannot be missed. It notes the engine's time,
    // from which the delay to the scene switch is measured.
    director->getEventDispatcher()->addCustomEventListener(TimeManager::NOTICE_INIT_TIMER_SUCCESS,
                                                           [&](engine::EventCustom*) { replyAt = director->getTotalTime(); });
    ASSERT_TRUE(run.app.applicationDidFinishLaunching());
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().height, 1136);
    ASSERT_TRUE(run.harness.runUntil([&] { return replyAt.has_value(); }));

    while (!director->getNextScene() && director->getTotalTime() < *replyAt + 3) run.harness.frame();
    ASSERT_NE(director->getNextScene(), nullptr);
    const double switchedAfter = director->getTotalTime() - *replyAt;
    // The switch can be noticed only between two frames, so the delay may be off by one frame
    // either way. The tiny extra margin is for rounding in the summed frame times.
    EXPECT_GE(switchedAfter, 1.5 - Harness::FRAME - 1e-6);
    EXPECT_LE(switchedAfter, 1.5 + Harness::FRAME + 1e-6);
    // Until now the new scene was merely queued; this gives it the time to become the shown one.
    run.harness.advance(0.6);
    EXPECT_TRUE(shows("ScenarioScene"));

    const PlayerState row = savedRow();
    ASSERT_EQ(row.get_uuid().size(), 36u);
    const auto serverId = store->findPlayer(row.get_uuid());
    ASSERT_TRUE(serverId.has_value());
    EXPECT_EQ(row.get_id(), *serverId);
    EXPECT_EQ(EntityManager::getInstance().get_player_state()->get_id(), *serverId);
    // Set from the server, then advanced by the running clock.
    EXPECT_EQ(row.get_game_play_time(), EntityManager::getInstance().get_time_manager()->get_now_time_sec());
    // About 1.5 seconds passed from the reply to the switch and 0.6 after it. That makes 2.1, so
    // the clock has counted two whole seconds.
    EXPECT_EQ(row.get_game_play_time(), SERVER_TIME + 2);
    // A new player has no gush time planned and gets the server's time itself, without the two
    // seconds the clock has added since.
    EXPECT_EQ(row.get_next_gush_time(), SERVER_TIME);
    EXPECT_EQ(requests("/api/create_player.php"), 1);
    EXPECT_EQ(requests("/api/get_date.php"), 1);

    // What the data initialisation did on the way.
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{"res"});
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("grill_point_20000"), "¥1,080");
    const auto ids = run.harness.hostCalls("GBMsendUserId");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(ids[0].args.at(0).asInt64(), *serverId);
    const auto logins = run.harness.hostCalls("GBMsendLoginCnt");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].args.at(0).asInt(), 5);
    EXPECT_EQ(logins[1].args.at(0).asInt(), 20);
    EXPECT_EQ(run.harness.hostCalls("showBannerAds").size(), 1u);  // when the boot scene left
    EXPECT_TRUE(EntityManager::getInstance().get_time_manager()->isRunning());
}

TEST_F(BootE2eTest, ReturningPlayerWithARunUnderWayEndsInTheHomeScene) {
    GameRun run;
    const std::string uuid = "0f8e2a8c-5b1d-4c39-9a57-3d5c2e1b7a90";
    const std::string id = registered(uuid);
    placeSaveData("uuid, id, bring_up_now, game_play_time, next_gush_time",
                  "'" + uuid + "', " + id + ", 1, " + std::to_string(SERVER_TIME - 600) + ", 5");
    run.app.applicationDidFinishLaunching();
    run.harness.frame();  // the boot scene takes its place
    auto* director = engine::Director::getInstance();
    // Stops as soon as the next scene is queued. The boot scene is still the shown one at that
    // point, so its layers can be inspected.
    ASSERT_TRUE(run.harness.runUntil([&] { return director->getNextScene() != nullptr; }));
    // The waiting layer went before the switch.
    ASSERT_NE(bootLayer(), nullptr);
    EXPECT_EQ(firstNodeOf<UserWaitingLayer>(bootLayer()), nullptr);
    run.harness.advance(0.6);
    EXPECT_TRUE(shows("MainGameScene"));
    EXPECT_EQ(requests("/api/create_player.php"), 0);
    // The saved play time must be picked up before the server's time overwrites it, because the
    // 600 seconds between them are the player's time away.
    EXPECT_EQ(GameDirector::getInstance().get_data_manipulation_model()->get_previous_play_time(), SERVER_TIME - 600);
    const PlayerState row = savedRow();
    EXPECT_EQ(std::to_string(row.get_id()), id);
    EXPECT_EQ(row.get_next_gush_time(), 5);  // planned already: kept
    EXPECT_GE(row.get_game_play_time(), SERVER_TIME);
    // Ten minutes away: the grill was filled to its six places at boot.
    DeployedMeatsList grill;
    grill.init();
    EXPECT_EQ(grill.size(), 6u);
}

// An id of -1 marks a player the server never confirmed. The launch must register the uuid already
// saved and not create a new one, which would leave the saved player behind.
TEST_F(BootE2eTest, RowWithoutAServerIdRegistersItsOwnUuidAgain) {
    GameRun run;
    const std::string uuid = "3c1a9f0e-7d24-4b8e-8f61-2a0b9c4d5e6f";
    placeSaveData("uuid, id", "'" + uuid + "', -1");
    run.app.applicationDidFinishLaunching();
    ASSERT_TRUE(run.harness.runUntil([] { return shows("ScenarioScene"); }));
    const PlayerState row = savedRow();
    EXPECT_EQ(row.get_uuid(), uuid);
    ASSERT_TRUE(store->findPlayer(uuid).has_value());
    EXPECT_EQ(row.get_id(), *store->findPlayer(uuid));
    // Exactly one player in the store shows that no second uuid was registered on the way.
    EXPECT_EQ(store->playerCount(), 1);
}

// Without a saved player the first request is the registration; with one, registration is skipped
// and the time request is the first to fail. The table runs the faults against these two starting
// points, and each round ends with a successful retry.
TEST_F(BootE2eTest, FailedRepliesShowTheirMessageAndTheRetrySucceedsOnceTheServerIsBack) {
    enum class Break { MAINTENANCE, EMPTY_BODY, HTML, NO_SERVER };
    struct Case {
        const char* what;
        Break fault;
        bool registered;  // a returning player: the time request is the one that fails
        std::string message;
    };
    const Case cases[] = {
        {"maintenance at registration", Break::MAINTENANCE, false, Qel::WebUtils::_errors.at("-9999")},
        {"maintenance at the time request", Break::MAINTENANCE, true, Qel::WebUtils::_errors.at("-9999")},
        {"empty body at registration", Break::EMPTY_BODY, false, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE},
        {"html at the time request", Break::HTML, true, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE},
        {"no server at registration", Break::NO_SERVER, false, Qel::WebUtils::CONNECTION_ERROR_MESSAGE},
        {"no server at the time request", Break::NO_SERVER, true, Qel::WebUtils::CONNECTION_ERROR_MESSAGE},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run;
        // The fixed part has 34 characters, and the two digits from 10 to 15 complete a uuid of
        // 36. The number differs per round because all rounds share one store.
        const std::string uuid = "7b2c4d6e-8f90-4a1b-9c3d-5e7f9a1b3c" + std::to_string(10 + index++);
        if (c.registered) placeSaveData("uuid, id, bring_up_now", "'" + uuid + "', " + registered(uuid) + ", 1");

        StubServer odd;
        const std::string oddBody = c.fault == Break::HTML ? "<html><body>Wi-Fi login</body></html>" : "";
        odd.answer(StubServer::CREATE, oddBody);
        odd.answer(StubServer::DATE, oddBody);
        // Nobody listens on this port, so the connection is refused. The number is kept, because
        // the revived server has to start on the same port.
        const int refusedPort = unusedPort();
        if (c.fault == Break::MAINTENANCE) server->setMaintenance(true);
        if (c.fault == Break::EMPTY_BODY || c.fault == Break::HTML) pointServerAt(odd.base());
        if (c.fault == Break::NO_SERVER) pointServerAt(base(refusedPort));

        run.app.applicationDidFinishLaunching();
        ASSERT_TRUE(run.harness.runUntil([] { return dialog() != nullptr; }));
        // Leaves room for a second dialog to appear, should the failure be reported twice.
        run.harness.frames(3);
        EXPECT_EQ(nodesOf<SingleButtonDialog>(shownScene()).size(), 1u);
        EXPECT_EQ(run.harness.allLabelTexts(dialog()), std::vector<std::string>{c.message});
        EXPECT_EQ(firstNodeOf<UserWaitingLayer>(bootLayer()), nullptr);  // no minimum time: gone at once

        // The server is back.
        std::unique_ptr<gameserver::GameServer> revived;
        server->setMaintenance(false);
        if (c.fault == Break::EMPTY_BODY || c.fault == Break::HTML) pointServerAt(base(port));
        // The game keeps the address it failed on, so here the server comes to that address
        // instead. startServer changes the port member, which is why the main port is saved and
        // put back.
        if (c.fault == Break::NO_SERVER) {
            const int mainPort = port;
            revived = startServer(refusedPort);
            ASSERT_EQ(port, refusedPort);
            port = mainPort;
        }
        auto* button = firstNodeOf<engine::ui::Button>(dialog());
        ASSERT_TRUE(run.harness.tap(button));
        // The tap closes the dialog and brings the waiting layer back in one step, so the player
        // is never left without either while the retry runs.
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_NE(firstNodeOf<UserWaitingLayer>(bootLayer()), nullptr);
        ASSERT_TRUE(run.harness.runUntil([&] { return shows(c.registered ? "MainGameScene" : "ScenarioScene"); }));
        const PlayerState row = savedRow();
        ASSERT_TRUE(store->findPlayer(row.get_uuid()).has_value());
        // The saved id must agree with the store whichever request had failed, so the retry
        // neither lost the player nor mixed up two registrations.
        EXPECT_EQ(row.get_id(), *store->findPlayer(row.get_uuid()));
        EXPECT_GE(row.get_game_play_time(), SERVER_TIME);
        // The revived server ends with this round, so the next one must start from the address of
        // the main server.
        pointServerAt(base(port));
    }
}

TEST_F(BootE2eTest, BackgroundAndForegroundLayOneOverlayAndRestartTheClock) {
    GameRun run;
    const std::string uuid = "5d6e7f80-91a2-4b3c-8d4e-5f60718293a4";
    placeSaveData("uuid, id, bring_up_now", "'" + uuid + "', " + registered(uuid) + ", 1");
    run.app.applicationDidFinishLaunching();
    ASSERT_TRUE(run.harness.runUntil([] { return shows("MainGameScene"); }));
    TimeManager* clock = EntityManager::getInstance().get_time_manager();
    PlayerState* player = EntityManager::getInstance().get_player_state();
    // The clock's value just before the pause, against which the saved pause time and the stopped
    // clock are compared.
    const int64_t before = clock->get_now_time_sec();

    run.app.applicationDidEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(clock->isRunning());
    EXPECT_EQ(player->get_pause_aplication_time(), before);
    run.harness.advance(5);
    EXPECT_EQ(clock->get_now_time_sec(), before);  // no time passes in the background

    // Fifteen minutes pass on the server while the game's clock is stopped at its old value, so
    // only a fresh time request can close the gap.
    serverNow = SERVER_TIME + 900;
    run.app.applicationWillEnterForeground();
    run.app.applicationWillEnterForeground();  // again before the first overlay has finished
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(nodesOf<TimeCorrectionLayer>(shownScene()).size(), 1u);
    EXPECT_TRUE(player->get_correcting_time());
    // The overlay removes itself once the correction has finished, so its absence is the signal
    // that the clock can be checked.
    ASSERT_TRUE(run.harness.runUntil([] { return nodesOf<TimeCorrectionLayer>(shownScene()).empty(); }));
    EXPECT_TRUE(clock->isRunning());
    // At least, not exactly: the restarted clock may have counted a second before this line is
    // reached.
    EXPECT_GE(clock->get_now_time_sec(), SERVER_TIME + 900);
    // One more frame gives the home screen the chance to react to the corrected time and clear the
    // pause marks.
    run.harness.frame();
    EXPECT_FALSE(player->get_pause_aplication());  // the home screen made up the time away
    EXPECT_FALSE(player->get_correcting_time());
    // One request from the launch and one from the return. The second foreground call joined the
    // overlay already there and sent none of its own.
    EXPECT_EQ(requests("/api/get_date.php"), 2);
    // The corrected time must also be saved and not just held in memory, since the next launch
    // works out the time away from this row.
    EXPECT_EQ(savedRow().get_game_play_time(), clock->get_now_time_sec());
}

}  // namespace
