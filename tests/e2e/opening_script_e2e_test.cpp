// A first launch's opening on the home screen, against the real game server on loopback:
// the story of stage "001", then the home screen's opening script line by line with its
// women-power highlight, its fade-out after the last tap, the start of play and the first
// meat taken.
#include <string>
#include <vector>

#include "../home/model_support.h"
#include "loopback_game.h"

#include "AlgorithmUtils.h"
#include "MainGameScenarioLayer.h"
#include "MainGameScenarioModel.h"
#include "MainGameScene.h"
#include "MeatSprite.h"

namespace {

using namespace shell_tests;
using e2e_support::savedInt;
using e2e_support::shows;
using home_tests::EventLog;
using Model = MainGameScenarioModel;

MainGameScene* homeScreen() { return firstNodeOf<MainGameScene>(shownScene()); }

class OpeningScriptE2eTest : public e2e_support::LoopbackGameTest {
protected:
    void SetUp() override {
        Qel::AlgorithmUtils::setSeedSource([] { return 20261227u; });
        LoopbackGameTest::SetUp();
    }
    void TearDown() override {
        LoopbackGameTest::TearDown();
        Qel::AlgorithmUtils::setSeedSource(nullptr);
    }
    // A player's tap on the middle of the screen, then half a second.
    void tapScreen() {
        harness.tapAt(engine::Vec2(320, 500));
        harness.advance(0.5);
    }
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
