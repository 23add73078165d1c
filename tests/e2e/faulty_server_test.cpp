// The game against a bad network: a proxy between the game and the real game server answers
// each request of a case badly (empty, an error code, HTML with 200 or 500, ten megabytes,
// nothing, a reset in the middle of the body, the reply late). The player must see the
// reply's message in the one-button dialog, and the retry must succeed once the proxy passes
// replies through again: at the registration and the time request of the boot, and in the
// time-correction overlay on returning from the background.
#include <atomic>
#include <memory>

#include "FaultyProxy.h"
#include "SingleButtonDialog.h"
#include "TimeCorrectionLayer.h"
#include "UserWaitingLayer.h"
#include "WebUtils.h"
#include "engine/HttpClient.h"
#include "loopback_game.h"

namespace {

using namespace shell_tests;
using testing_support::FaultyProxy;
using testing_support::Harness;
using e2e_support::savedRow;
using e2e_support::shows;
using Fault = FaultyProxy::Fault;

constexpr int64_t SERVER_TIME = 1700000000;
// The client's whole-transfer time-out in these tests (the game keeps the engine's default
// of 30 s); the late reply keeps its ratio to it of a reply after 20 s.
constexpr int READ_TIMEOUT_SEC = 4;
constexpr std::chrono::milliseconds LATE_BY{READ_TIMEOUT_SEC * 1000 * 2 / 3};

enum class Moment { REGISTRATION, BOOT_TIME, OVERLAY };

std::string momentName(Moment moment) {
    switch (moment) {
        case Moment::REGISTRATION: return "AtRegistration";
        case Moment::BOOT_TIME: return "AtTheBootTimeRequest";
        case Moment::OVERLAY: return "InTheTimeCorrectionOverlay";
    }
    return "Unknown";
}
void PrintTo(Moment moment, std::ostream* out) { *out << momentName(moment); }

struct Case {
    const char* what;
    Fault fault;
    std::string message;  // "" when the reply is usable: no dialog
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"empty reply", Fault::EMPTY, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE},
        {"negative code", Fault::NEGATIVE_CODE, Qel::WebUtils::_errors.at(FaultyProxy::NEGATIVE_CODE_BODY)},
        {"html with 200", Fault::HTML_200, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE},
        {"html with 500", Fault::HTML_500, Qel::WebUtils::CONNECTION_ERROR_MESSAGE},
        {"ten megabytes", Fault::HUGE_BODY, Qel::WebUtils::EMPTY_RESPONSE_MESSAGE},
        {"held open", Fault::HOLD_OPEN, Qel::WebUtils::CONNECTION_ERROR_MESSAGE},
        {"reset mid-body", Fault::RESET_MID_BODY, Qel::WebUtils::CONNECTION_ERROR_MESSAGE},
        {"late reply", Fault::LATE, ""},
    };
    return all;
}

class FaultyServerTest : public ::testing::TestWithParam<Moment> {
protected:
    void SetUp() override {
        store = std::make_unique<gameserver::SqlitePlayerStore>(storeDir.path() + "players.sqlite");
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 4;
        settings.clock = [this] { return serverNow.load(); };
        server = std::make_unique<gameserver::GameServer>(*store, settings);
        const int port = server->start();
        ASSERT_GT(port, 0);
        proxy = std::make_unique<FaultyProxy>(port);
        pointServerAt(proxy->base());
    }
    void TearDown() override {
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }

    static Harness::Options options() {
        Harness::Options o;
        o.frameSize = engine::Size(640, 1136);
        o.designSize = engine::Size(0, 0);  // the game sets its own
        return o;
    }
    static SingleButtonDialog* dialog() { return firstNodeOf<SingleButtonDialog>(shownScene()); }
    static TimeCorrectionLayer* overlay() { return firstNodeOf<TimeCorrectionLayer>(shownScene()); }
    // A registered player with a raising run under way: the boot ends on the home screen.
    void placeReturningPlayer(const std::string& uuid) {
        const int64_t id = e2e_support::registerPlayer(*store, uuid);
        ASSERT_TRUE(Qel::FileUtils::moveFile(Qel::DatabaseUtils::getResourcesSaveDataPath(),
                                            Qel::DatabaseUtils::getMovedSaveDataPath()));
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "INSERT INTO player_state (uuid, id, bring_up_now, tutorial_grill_done, tutorial_journey_done, "
            "tutorial_tv_done, tutorial_unlock_done, game_play_time) VALUES ('" + uuid + "', " + std::to_string(id) +
                ", 1, 1, 1, 1, 1, " + std::to_string(SERVER_TIME) + ");");
    }

    testing_support::TempDir storeDir;
    std::atomic<int64_t> serverNow{SERVER_TIME};
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    std::unique_ptr<FaultyProxy> proxy;
};

// Real waits: a held-open request ends with the client's time-out.
constexpr double REPLY_WAIT_SEC = READ_TIMEOUT_SEC + 10;

TEST_P(FaultyServerTest, EachBadReplyShowsItsMessageAndTheRetrySucceeds) {
    const Moment moment = GetParam();
    int index = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        Harness harness(options());
        // The owners live for the process; a launch starts from their empty state.
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
        engine::HttpClient::getInstance()->setTimeoutForRead(READ_TIMEOUT_SEC);
        GameApplication app;
        const std::string uuid = "4e5f6a7b-8c9d-4e0f-a1b2-c3d4e5f6a7" + std::to_string(10 + index++);
        if (moment != Moment::REGISTRATION) placeReturningPlayer(uuid);
        const std::string home = moment == Moment::REGISTRATION ? "ScenarioScene" : "MainGameScene";
        int before = proxy->requests();

        if (moment == Moment::OVERLAY) {
            app.applicationDidFinishLaunching();
            ASSERT_TRUE(harness.runUntil([&] { return shows(home); }));
            harness.advance(2);  // played a little: the screen's own waiting layer has gone
            ASSERT_EQ(firstNodeOf<UserWaitingLayer>(shownScene()), nullptr);
            app.applicationDidEnterBackground();
            serverNow = SERVER_TIME + 600;
            before = proxy->requests();
            proxy->set(c.fault, LATE_BY);
            app.applicationWillEnterForeground();
            ASSERT_NE(overlay(), nullptr);
        } else {
            proxy->set(c.fault, LATE_BY);
            app.applicationDidFinishLaunching();
        }

        if (c.message.empty()) {
            // The reply came late but within the time-out: the game waited and went on.
            if (moment == Moment::OVERLAY) {
                ASSERT_TRUE(harness.runUntil([] { return overlay() == nullptr || dialog() != nullptr; }, REPLY_WAIT_SEC));
            } else {
                ASSERT_TRUE(harness.runUntil([&] { return shows(home) || dialog() != nullptr; }, REPLY_WAIT_SEC));
            }
            EXPECT_EQ(dialog(), nullptr);
        } else {
            ASSERT_TRUE(harness.runUntil([] { return dialog() != nullptr; }, REPLY_WAIT_SEC));
            harness.frames(3);
            EXPECT_EQ(proxy->requests(), before + 1);  // nothing retried behind the player's back
            EXPECT_EQ(nodesOf<SingleButtonDialog>(shownScene()).size(), 1u);
            EXPECT_EQ(harness.allLabelTexts(dialog()), std::vector<std::string>{c.message});
            EXPECT_EQ(firstNodeOf<UserWaitingLayer>(shownScene()), nullptr);
            if (moment == Moment::OVERLAY) {
                EXPECT_NE(overlay(), nullptr);
                EXPECT_FALSE(EntityManager::getInstance().get_time_manager()->isRunning());
            } else {
                EXPECT_FALSE(shows(home));
            }

            proxy->set(Fault::PASS);
            auto* button = firstNodeOf<engine::ui::Button>(dialog());
            ASSERT_TRUE(harness.tap(button));
            EXPECT_EQ(dialog(), nullptr);
            EXPECT_NE(firstNodeOf<UserWaitingLayer>(shownScene()), nullptr);
            if (moment == Moment::OVERLAY) {
                ASSERT_TRUE(harness.runUntil([] { return overlay() == nullptr; }));
            } else {
                ASSERT_TRUE(harness.runUntil([&] { return shows(home); }));
            }
            // The request again, and after a registration the time request.
            EXPECT_EQ(proxy->requests(), before + (moment == Moment::REGISTRATION ? 3 : 2));
        }
        // The game took the server's answers.
        const PlayerState row = savedRow();
        ASSERT_TRUE(store->findPlayer(row.get_uuid()).has_value());
        EXPECT_EQ(row.get_id(), *store->findPlayer(row.get_uuid()));
        TimeManager* clock = EntityManager::getInstance().get_time_manager();
        EXPECT_TRUE(clock->isRunning());
        EXPECT_GE(clock->get_now_time_sec(), moment == Moment::OVERLAY ? SERVER_TIME + 600 : SERVER_TIME);
        if (moment == Moment::OVERLAY) {
            EXPECT_TRUE(shows(home));
            EXPECT_FALSE(EntityManager::getInstance().get_player_state()->get_correcting_time());
        }
        proxy->set(Fault::PASS);
        serverNow = SERVER_TIME;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, FaultyServerTest,
                         ::testing::Values(Moment::REGISTRATION, Moment::BOOT_TIME, Moment::OVERLAY),
                         [](const ::testing::TestParamInfo<Moment>& info) { return momentName(info.param); });

}  // namespace
