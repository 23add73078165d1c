// A returning player's launch against the real game server on loopback, onto the home screen
// and into play: a meat appears on the grill, a tap takes it, and the save database shows it.
#include <memory>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "../shell/clock_support.h"

#include "DataManipulationModel.h"
#include "FileUtils.h"
#include "GameApplication.h"
#include "GameDirector.h"
#include "MainGameScene.h"
#include "MeatSprite.h"
#include "engine/Label.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"

namespace {

using namespace shell_tests;
using testing_support::Harness;

constexpr int64_t SERVER_TIME = 1700000000;
const std::string UUID = "7b0c4e2a-9d13-4f6e-a85b-1c2d3e4f5a6b";

int64_t savedInt(const std::string& sql) {
    SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(db, sql);
    return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
}

MainGameScene* homeScreen() {
    engine::Scene* scene = shownScene();
    if (!scene || scene->getChildrenCount() < 2) return nullptr;
    return dynamic_cast<MainGameScene*>(scene->getChildren().at(1));
}

MeatSprite* firstMeat() {
    MainGameScene* home = homeScreen();
    engine::Node* net = home ? home->getNet() : nullptr;
    if (!net) return nullptr;
    for (engine::Node* child : net->getChildren()) {
        if (auto* meat = dynamic_cast<MeatSprite*>(child)) return meat;
    }
    return nullptr;
}

class HomeE2eTest : public ::testing::Test {
protected:
    static Harness::Options options() {
        Harness::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.designSize = engine::Size(0, 0);  // the game sets its own
        return o;
    }
    void SetUp() override {
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
        store = std::make_unique<gameserver::SqlitePlayerStore>(storeDir.path() + "players.sqlite");
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 4;
        settings.clock = [] { return SERVER_TIME; };
        settings.log = [](std::string_view) {};
        server = std::make_unique<gameserver::GameServer>(*store, settings);
        const int port = server->start();
        ASSERT_GT(port, 0);
        pointServerAt("http://127.0.0.1:" + std::to_string(port) + "/");
    }
    void TearDown() override {
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }

    // The save database already in the writable directory with a registered player in the
    // middle of a raising run, away for half a minute, the next meat due 2 s into play.
    void placeReturningPlayer() {
        gameserver::PlayerRegistration registration;
        registration.uuid = UUID;
        registration.version = "1.0";
        registration.os = "Android";
        registration.lang = "ja";
        const std::string id = std::to_string(store->registerPlayer(registration));
        ASSERT_TRUE(Qel::FileUtils::moveFile(Qel::DatabaseUtils::getResourcesSaveDataPath(),
                                            Qel::DatabaseUtils::getMovedSaveDataPath()));
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "INSERT INTO player_state (uuid, id, bring_up_now, game_play_time, next_gush_time) VALUES ('" + UUID +
                "', " + id + ", 1, " + std::to_string(SERVER_TIME - 30) + ", " + std::to_string(SERVER_TIME + 2) +
                ");");
    }

    Harness harness{options()};
    testing_support::TempDir storeDir;
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    GameApplication app;
};

TEST_F(HomeE2eTest, AReturningPlayerTakesTheFirstMeatThatAppears) {
    placeReturningPlayer();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(harness.runUntil([] { return homeScreen() != nullptr && mainLayerName() == "MainGameScene"; }));
    EXPECT_EQ(savedInt("SELECT count(*) FROM deployed_meats"), 0);  // away under a minute
    EXPECT_EQ(firstMeat(), nullptr);

    // Play on the virtual clock until the meat due 2 s in lies on the grill and the building
    // overlay has gone.
    for (int i = 0; i < 30 * 5 && !firstMeat(); ++i) harness.frame();
    MeatSprite* meat = firstMeat();
    ASSERT_NE(meat, nullptr);
    harness.advance(0.5);
    const std::string code = meat->get_deployed_meat()->get_code();
    const int32_t sequence = meat->get_deployed_meat()->get_sequence();
    ASSERT_EQ(savedInt("SELECT count(*) FROM deployed_meats WHERE sequence = " + std::to_string(sequence)), 1);
    const int64_t powerBefore = savedInt("SELECT women_power FROM player_state");
    const int64_t eatenBefore = savedInt("SELECT prey_count FROM meats WHERE code = '" + code + "'");

    ASSERT_TRUE(harness.tap(meat));
    EXPECT_TRUE(meat->isTaken());
    EXPECT_EQ(savedInt("SELECT prey_count FROM player_state"), 1);
    EXPECT_GT(savedInt("SELECT women_power FROM player_state"), powerBefore);
    EXPECT_EQ(savedInt("SELECT prey_count FROM meats WHERE code = '" + code + "'"), eatenBefore + 1);
    EXPECT_EQ(savedInt("SELECT count(*) FROM deployed_meats"), 0);

    // She eats it and the screen shows the gain.
    harness.advance(2.0);
    EXPECT_EQ(firstMeat(), nullptr);
    EXPECT_NE(homeScreen()->getWomenPowerLabel()->getString().rfind("0/", 0), 0u);
}

}  // namespace
