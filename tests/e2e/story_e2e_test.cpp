// The story scenes within the whole game, against the real game server on loopback: a first
// launch's story to the home screen, a won and a lost decisive battle.
#include <functional>
#include <string>
#include <vector>

#include "DeployedMeatsList.h"
#include "MainGameScene.h"
#include "ScenarioScene.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "loopback_game.h"

namespace {

using namespace shell_tests;
using e2e_support::savedInt;
using e2e_support::savedRow;
using e2e_support::shows;

class StoryE2eTest : public e2e_support::LoopbackGameTest {
protected:
    // Launches and waits for the first screen after the boot.
    void launch(const std::string& firstScreen) {
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        ASSERT_TRUE(harness.runUntil([&] { return shows(firstScreen); }, 10));
    }
    // A returning player with a registered row and the given columns.
    void returningPlayer(const std::string& columns, const std::string& values) {
        ASSERT_TRUE(Qel::FileUtils::moveFile(Qel::DatabaseUtils::getResourcesSaveDataPath(),
                                            Qel::DatabaseUtils::getMovedSaveDataPath()));
        const std::string uuid = "2a4c6e80-1b3d-4f5a-8c7e-9d0b1a2c3e4f";
        const std::string id = std::to_string(e2e_support::registerPlayer(*store, uuid));
        testing_support::FixtureDatabase::exec(
            Qel::DatabaseUtils::getMovedSaveDataPath(),
            "INSERT INTO player_state (uuid, id, bring_up_now, game_play_time, " + columns + ") VALUES ('" +
                uuid + "', " + id + ", 1, " + std::to_string(SERVER_TIME) + ", " + values + ");");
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
