// The story scenes within the whole game, against the real game server on loopback: a first
// launch's story to the home screen, a won and a lost decisive battle.
#include <atomic>
#include <functional>
#include <memory>

#include "../shell/clock_support.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "DataManipulationModel.h"
#include "DeployedMeatsList.h"
#include "FileUtils.h"
#include "GameApplication.h"
#include "GameDirector.h"
#include "MainGameScene.h"
#include "Men.h"
#include "ScenarioScene.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "Stages.h"
#include "engine/Button.h"
#include "engine/Sprite.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"

namespace {

using namespace shell_tests;
using testing_support::Harness;

constexpr int64_t SERVER_TIME = 1700000000;

class StoryE2eTest : public ::testing::Test {
protected:
    static Harness::Options options() {
        Harness::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.designSize = engine::Size(0, 0);  // the game sets its own
        return o;
    }
    StoryE2eTest() : harness(options()) {
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
    }
    void SetUp() override {
        store = std::make_unique<gameserver::SqlitePlayerStore>(storeDir.path() + "players.sqlite");
        gameserver::ServerSettings settings;
        settings.port = 0;
        settings.threads = 2;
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

    static bool shows(const std::string& screen) {
        return mainLayerName() == screen &&
               !dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
    }
    // Launches and waits for the first screen after the boot.
    void launch(const std::string& firstScreen) {
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_TRUE(harness.runUntil([&] { return shows(firstScreen); }, 10));
    }
    // A returning player with a registered row and the given columns.
    void returningPlayer(const std::string& columns, const std::string& values) {
        ASSERT_TRUE(Qel::FileUtils::moveFile(Qel::DatabaseUtils::getResourcesSaveDataPath(),
                                            Qel::DatabaseUtils::getMovedSaveDataPath()));
        gameserver::PlayerRegistration registration;
        registration.uuid = "2a4c6e80-1b3d-4f5a-8c7e-9d0b1a2c3e4f";
        registration.version = "1.0";
        registration.os = "Android";
        registration.lang = "ja";
        const std::string id = std::to_string(store->registerPlayer(registration));
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "INSERT INTO player_state (uuid, id, bring_up_now, game_play_time, " + columns + ") VALUES ('" +
                registration.uuid + "', " + id + ", 1, " + std::to_string(SERVER_TIME) + ", " + values + ");");
    }
    // Taps the talk like a player, half a second apart, until the condition holds.
    bool tapUntil(const std::function<bool()>& condition, int most = 20) {
        for (int i = 0; i < most && !condition(); ++i) {
            harness.tapAt(engine::Vec2(320, 500));
            harness.advance(0.5);
        }
        return condition();
    }
    // The home screen's hand-over when a battle is due: the dating interlude, then the battle.
    void datingIntoBattle() {
        SceneManager::replaceToDating();
        ASSERT_TRUE(harness.runUntil([] { return shows("DecisiveBattleScene"); }, 10));
    }
    static SingleButtonDialog* dialog() { return firstNodeOf<SingleButtonDialog>(shownScene()); }
    static int64_t savedInt(const std::string& sql) {
        SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
        SQLite::Statement statement(db, sql);
        return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
    }
    static PlayerState savedRow() {
        PlayerState row;
        row.init();
        return row;
    }

    testing_support::TempDir storeDir;
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    Harness harness;
    GameApplication app;
};

TEST_F(StoryE2eTest, AFirstLaunchTapsThroughTheFirstStoryToTheHomeScreenWithAFullGrill) {
    launch("ScenarioScene");
    EXPECT_TRUE(harness.allLabelTexts(shownScene()).size() > 1);
    EXPECT_EQ(harness.allLabelTexts(firstNodeOf<ScenarioScene>(shownScene())->getTopBar()).at(0), "第1話 憧れの先輩");
    ASSERT_TRUE(tapUntil([] { return mainLayerName() == "MainGameScene"; }));
    ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));
    DeployedMeatsList grill;
    grill.init();
    EXPECT_EQ(static_cast<int>(grill.size()), savedRow().get_meat_max_number());
    EXPECT_EQ(grill.size(), 6u);
}

TEST_F(StoryE2eTest, ABattleWonWithGirl002MovesToStage002AndShowsItsStory) {
    returningPlayer("current_stage, girl_code, women_power, virtual_money", "'001', '002', 30, 50");
    launch("MainGameScene");
    datingIntoBattle();
    ASSERT_TRUE(tapUntil([] { return dialog() != nullptr; }, 30));
    EXPECT_EQ(harness.allLabelTexts(dialog()), std::vector<std::string>{"クリアボーナス\n300pt手に入れた！"});
    const PlayerState row = savedRow();
    EXPECT_EQ(row.get_current_stage(), "002");
    EXPECT_EQ(row.get_girl_code(), "001");
    EXPECT_EQ(row.get_women_power(), 0);
    EXPECT_EQ(row.get_virtual_money(), 350);
    EXPECT_EQ(row.get_bring_up_now(), 0);
    EXPECT_EQ(savedInt("SELECT success_1 FROM stages WHERE code = '001'"), 1);
    EXPECT_EQ(savedInt("SELECT success_count FROM mens WHERE code = '001'"), 1);

    ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(dialog())));
    ASSERT_TRUE(harness.runUntil([] { return shows("ScenarioScene"); }));
    EXPECT_EQ(harness.allLabelTexts(firstNodeOf<ScenarioScene>(shownScene())->getTopBar()).at(0), "第2話 図書館の彼");
}

TEST_F(StoryE2eTest, ALostBattleReturnsHomeAndCountsTheLoss) {
    returningPlayer("current_stage, girl_code, women_power", "'001', '001', 30");
    launch("MainGameScene");
    datingIntoBattle();
    ASSERT_TRUE(tapUntil([] { return mainLayerName() == "MainGameScene"; }, 30));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(savedInt("SELECT fail_count FROM mens WHERE code = '001'"), 1);
    // The man's information changed: the home screen built next shows its mark (and lowers
    // the flag).
    auto* home = firstNodeOf<MainGameScene>(shownScene());
    ASSERT_NE(home, nullptr);
    EXPECT_NE(home->getChildByTag(MainGameScene::MENS_BUTTON_TAG)->getChildByTag(MainGameScene::EXCLAMATION_TAG),
              nullptr);
    EXPECT_FALSE(EntityManager::getInstance().get_player_state()->get_has_updated_men_information());
    const PlayerState row = savedRow();
    EXPECT_EQ(row.get_current_stage(), "001");
    EXPECT_EQ(row.get_women_power(), 0);
    EXPECT_EQ(savedInt("SELECT success_1 + success_2 FROM stages WHERE code = '001'"), 0);
}

}  // namespace
