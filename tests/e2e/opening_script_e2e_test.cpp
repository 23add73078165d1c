// A first launch's opening on the home screen, against the real game server on loopback:
// the story of stage "001", then the home screen's opening script line by line with its
// women-power highlight, its fade-out after the last tap, the start of play and the first
// meat taken.
#include <memory>
#include <string>
#include <vector>

#include "../home/model_support.h"
#include "../shell/clock_support.h"

#include "DataManipulationModel.h"
#include "GameApplication.h"
#include "GameDirector.h"
#include "MainGameScenarioLayer.h"
#include "MainGameScenarioModel.h"
#include "MainGameScene.h"
#include "MeatSprite.h"
#include "gameserver/GameServer.h"
#include "gameserver/SqlitePlayerStore.h"

namespace {

using namespace shell_tests;
using home_tests::EventLog;
using testing_support::Harness;
using Model = MainGameScenarioModel;

constexpr int64_t SERVER_TIME = 1700000000;

bool shows(const std::string& screen) {
    return mainLayerName() == screen &&
           !dynamic_cast<engine::TransitionScene*>(engine::Director::getInstance()->getRunningScene());
}

int64_t savedInt(const std::string& sql) {
    SQLite::Database db(Qel::DatabaseUtils::getMovedSaveDataPath(), SQLite::OPEN_READONLY);
    SQLite::Statement statement(db, sql);
    return statement.executeStep() ? statement.getColumn(0).getInt64() : -1;
}

MainGameScene* homeScreen() { return firstNodeOf<MainGameScene>(shownScene()); }

class OpeningScriptE2eTest : public ::testing::Test {
protected:
    static Harness::Options options() {
        Harness::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.designSize = engine::Size(0, 0);  // the game sets its own
        return o;
    }
    OpeningScriptE2eTest() : harness(options()) {
        *EntityManager::getInstance().get_player_state() = PlayerState();
        *GameDirector::getInstance().get_data_manipulation_model()->get_player_state() = PlayerState();
    }
    void SetUp() override {
        Qel::AlgorithmUtils::setSeedSource([] { return 20261227u; });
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
        Qel::AlgorithmUtils::setSeedSource(nullptr);
        unsetenv("GAME_SERVER_BASE");
        UrlParam::reload();
    }
    // A player's tap on the middle of the screen, then half a second.
    void tapScreen() {
        harness.tapAt(engine::Vec2(320, 500));
        harness.advance(0.5);
    }

    testing_support::TempDir storeDir;
    std::unique_ptr<gameserver::SqlitePlayerStore> store;
    std::unique_ptr<gameserver::GameServer> server;
    Harness harness;
    GameApplication app;
};

TEST_F(OpeningScriptE2eTest, AFirstLaunchPlaysTheOpeningScriptThenTakesItsFirstMeat) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    ASSERT_TRUE(harness.runUntil([] { return shows("ScenarioScene"); }, 10));
    for (int i = 0; i < 30 && mainLayerName() != "MainGameScene"; ++i) tapScreen();
    ASSERT_TRUE(harness.runUntil([] { return shows("MainGameScene"); }));

    MainGameScene* home = homeScreen();
    ASSERT_NE(home, nullptr);
    auto* layer = dynamic_cast<MainGameScenarioLayer*>(home->getChildByTag(MainGameScene::SCENARIO_LAYER_TAG));
    ASSERT_NE(layer, nullptr) << "a first launch opens the home screen on its script";
    EXPECT_EQ(layer->getModel().get_scenario_key(), "001_start");

    EventLog log({Model::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE, Model::NOTICE_TUTORIAL_HIGHLIGHT_POWER,
                  Model::NOTICE_TUTORIAL_HIGHLIGHT_CALL_BUTTON, Model::NOTICE_MAIN_GAME_START});
    harness.advance(2.6);  // the fade-in, then the first line without a tap
    ASSERT_EQ(log.events().size(), 1u);
    EXPECT_EQ(layer->getDisplayedOpacity(), 128) << "the screen under the script is dimmed";
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_GE(layer->getContentSize().width, visible.width);
    EXPECT_GE(layer->getContentSize().height, visible.height);
    std::vector<bool> arrowShown = {home->getChildByTag(MainGameScene::TUTORIAL_ARROW_TAG) != nullptr};
    for (int line = 2; line <= 12; ++line) {
        tapScreen();
        arrowShown.push_back(home->getChildByTag(MainGameScene::TUTORIAL_ARROW_TAG) != nullptr);
    }
    EXPECT_EQ(log.count(Model::NOTICE_TUTORIAL_HIGHLIGHT_POWER), 2);
    EXPECT_EQ(log.count(Model::NOTICE_TUTORIAL_HIGHLIGHT_CALL_BUTTON), 1);
    EXPECT_EQ(log.count(Model::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE), 9);
    for (size_t i = 0; i < arrowShown.size(); ++i) {
        EXPECT_EQ(arrowShown[i], i == 7 || i == 8) << "the arrow points at the women-power meter on lines 8 and 9 only (line "
                                                   << i + 1 << ")";
    }
    EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_START), 0);

    tapScreen();  // the tap after the last line
    harness.advance(2.0);
    EXPECT_EQ(log.count(Model::NOTICE_MAIN_GAME_START), 1);
    EXPECT_EQ(home->getChildByTag(MainGameScene::SCENARIO_LAYER_TAG), nullptr);
    EXPECT_FALSE(GameDirector::getInstance().get_main_game_model()->isScenarioMode());

    // Play: the story filled the grill; a tap takes a meat and the save shows it.
    MeatSprite* meat = firstNodeOf<MeatSprite>(home->getNet());
    ASSERT_NE(meat, nullptr);
    const int64_t meatsBefore = savedInt("SELECT count(*) FROM deployed_meats");
    ASSERT_TRUE(harness.tap(meat));
    EXPECT_TRUE(meat->isTaken());
    // A touch reaches every meat under it: overlapping meats go together.
    const int64_t taken = meatsBefore - savedInt("SELECT count(*) FROM deployed_meats");
    EXPECT_GE(taken, 1);
    EXPECT_EQ(savedInt("SELECT prey_count FROM player_state"), taken);
    EXPECT_GT(savedInt("SELECT women_power FROM player_state"), 0);
}

}  // namespace
