// The story scene, the dating interlude and the ending, driven through SceneManager.
#include "story_support.h"

#include "DatingScene.h"
#include "DeployedMeatsList.h"
#include "EndingScene.h"
#include "MainGameScene.h"
#include "ScenarioModel.h"
#include "ScenarioScene.h"
#include "SceneManager.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace story_tests {
namespace {

// Drives the story scene, the dating interlude and the ending on the harness clock, from entry to
// the screen that follows. Tests first call prepare for the databases and sheets, then switch
// through SceneManager; open also steps 0.6 s, past a 0.5 s transition. Taps and time steps then
// alternate with checks of the shown lines, the saved grill and the director's next scene. A next
// scene that is set means the switch has begun, while screenName gives a name just when the
// transition is over, so most endings are checked in two steps.
class ScenarioSceneTest : public StoryTest {
protected:
    ScenarioScene* story() { return screen<ScenarioScene>(); }
    // Reads through story(), which is null during a transition or on another screen, so it is
    // called while the story is up.
    engine::ui::Button* skipButton() {
        return dynamic_cast<engine::ui::Button*>(story()->getTopBar()->getChildByTag(ScenarioScene::SKIP_BUTTON_TAG));
    }
    // Builds a new list on every call, so the count is the one init finds at that moment. The cast
    // to a signed type lets it be compared with plain integers.
    static int64_t grillRows() {
        DeployedMeatsList grill;
        grill.init();
        return static_cast<int64_t>(grill.size());
    }
};

// The first line comes with the entry itself, without a tap. The two taps need no time step
// between them: the column still has room, so nothing scrolls and each line shows at once.
TEST_F(ScenarioSceneTest, EntryShowsTheFirstLineUnderTheStageTitleAndEachTapTheNext) {
    prepare();
    open(SceneManager::replaceToScenario);
    ASSERT_NE(story(), nullptr);
    EXPECT_EQ(screenName(), "ScenarioScene");
    EXPECT_TRUE(contains(harness.allLabelTexts(story()->getTopBar()), "第1話 憧れの先輩"));
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/line-normal.mp3");
    EXPECT_EQ(shownItems(story()), 1);
    EXPECT_EQ(harness.allLabelTexts(story()->getTextLayer()), std::vector<std::string>{"ナレーション"});
    EXPECT_EQ(soundsOf("playEffect"), std::vector<std::string>{"sound/effect/talk1.mp3"});
    EXPECT_EQ(harness.hostCalls("disableBannerAds").size(), 1u);

    tapTalk();
    tapTalk();
    EXPECT_EQ(shownItems(story()), 3);
    EXPECT_EQ(harness.allLabelTexts(story()->getTextLayer()),
              (std::vector<std::string>{"ナレーション", "女の子", "先輩\n二行目"}));
}

// The talk reacts to the press and the button to the release. A press on the button must not reach
// the talk as well, or skipping would also show a line; the count staying at 2 proves it.
TEST_F(ScenarioSceneTest, TheTalkMovesOnAsATouchBeginsAndTheSkipButtonOnlyAsItEnds) {
    prepare();
    open(SceneManager::replaceToScenario);
    harness.touchDown(engine::Vec2(320, 500));
    EXPECT_EQ(shownItems(story()), 2);
    harness.touchUp(engine::Vec2(320, 500));
    EXPECT_EQ(shownItems(story()), 2);

    engine::ui::Button* skip = skipButton();
    const engine::Rect box = skip->getBoundingBox();
    // The button's box is in the top bar's coordinates, and touches are given in world
    // coordinates.
    const engine::Vec2 centre = story()->getTopBar()->convertToWorldSpace(engine::Vec2(box.getMidX(), box.getMidY()));
    harness.touchDown(centre);
    EXPECT_TRUE(skip->isEnabled());
    EXPECT_EQ(shownItems(story()), 2);
    harness.touchUp(centre);
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);
}

// The script has three lines: one at entry, two by taps, and the third tap finds nothing left and
// starts the end. The grill is filled by the delayed switch and not by that tap, so it is still
// empty until 1.0 s has gone by.
TEST_F(ScenarioSceneTest, TheTapAfterTheLastLineFillsTheGrillAndGoesHomeOneSecondLater) {
    prepare();
    open(SceneManager::replaceToScenario);
    tapTalk();
    tapTalk();
    EXPECT_EQ(grillRows(), 0);
    tapTalk();  // the end
    // The flag is set by the tap itself, a second before the switch, and further taps in that time
    // add no line.
    EXPECT_TRUE(GameDirector::getInstance().get_scenario_model()->get_doing_replacement());
    harness.advance(0.9);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    tapTalk();  // nothing more after the end
    EXPECT_EQ(shownItems(story()), 3);
    // 0.9 + 0.2 = 1.1 s, just past the delay; the 0.6 s further on covers the transition.
    harness.advance(0.2);
    EXPECT_EQ(grillRows(), 6);
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "MainGameScene");
    // Leaving stopped the story's music; the home screen plays its own.
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/" + MainGameScene::BGM_HOME_NORMAL);
}

// Skip has no one-second wait: the next scene is set and the grill's 6 rows are there right after
// the release, with the talk still at its first line.
TEST_F(ScenarioSceneTest, SkipLeavesAtOnceWithoutAdvancingTheTalkAndASecondTapDoesNothing) {
    prepare();
    open(SceneManager::replaceToScenario);
    engine::ui::Button* skip = skipButton();
    ASSERT_NE(skip, nullptr);
    harness.tap(skip);
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_EQ(shownItems(story()), 1);
    EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(grillRows(), 6);
    harness.tap(skip);
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "MainGameScene");
}

// The end has already claimed the switch, so skip must not start another one. The pending switch
// keeps its own time: 0.3 + 0.8 = 1.1 s after the last tap the grill has 6 rows, filled once.
TEST_F(ScenarioSceneTest, SkipInTheOneSecondTailOnlyDisablesTheButton) {
    prepare();
    open(SceneManager::replaceToScenario);
    tapTalk();
    tapTalk();
    tapTalk();  // the end: home follows in 1.0 s
    harness.advance(0.3);
    engine::ui::Button* skip = skipButton();
    harness.tap(skip);
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(grillRows(), 0);
    harness.advance(0.8);
    EXPECT_EQ(grillRows(), 6);
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "MainGameScene");
}

// Stage 003 gets a row in the stages table but no script. The entry then finds no first line and
// begins the end by itself, with the replacement flag set and no tap needed.
TEST_F(ScenarioSceneTest, AStageWithoutScriptGoesHomeOneSecondAfterEntry) {
    prepare("UPDATE player_state SET current_stage = '003';",
            "INSERT INTO stages (code, name) VALUES ('003', '第3話');");
    open(SceneManager::replaceToScenario);
    EXPECT_TRUE(items(story()).empty());
    EXPECT_TRUE(GameDirector::getInstance().get_scenario_model()->get_doing_replacement());
    harness.advance(1.0);
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "MainGameScene");
}

TEST_F(ScenarioSceneTest, TwoQuickTapsDuringAScrollShowOneLine) {
    std::string rows = "INSERT INTO scenarios (stage_code, sequence, role, sentence, effect, image_path) VALUES ";
    for (int i = 1; i <= 12; ++i) rows += std::string(i > 1 ? "," : "") + "('005', " + std::to_string(i) + ", 1, 'x', 0, '')";
    prepare("UPDATE player_state SET current_stage = '005';", "INSERT INTO stages (code, name) VALUES ('005', 'long');" + rows + ";");
    open(SceneManager::replaceToScenario);
    ScenarioScene* talk = story();
    int taps = 0;
    // Taps until a scroll starts instead of counting on the tenth line; the bound of 12 ends the
    // loop if none ever does.
    while (talk->getTextLayer()->getNumberOfRunningActions() == 0 && taps < 12) {
        tapTalk();
        ++taps;
    }
    ASSERT_GT(talk->getTextLayer()->getNumberOfRunningActions(), 0u) << "no line scrolled";
    // The scrolling line is already in the column but hidden until the 0.4 s move ends, so laid
    // and shown counts differ here.
    const size_t laid = items(talk).size();
    tapTalk();  // during the scroll
    EXPECT_EQ(items(talk).size(), laid);
    harness.advance(0.4);
    EXPECT_EQ(shownItems(talk), static_cast<int>(laid));
    tapTalk();
    EXPECT_EQ(items(talk).size(), laid + 1);
}

// Effect 9 lays no item, yet the line must count as finished: with the output flag left on, the
// talk would wait for an item that never shows. The next tap goes to sequence 2.
TEST_F(ScenarioSceneTest, ALineOfAnUnknownEffectIsPassedOverAndTheNextTapGoesOn) {
    prepare("", "UPDATE scenarios SET effect = 9 WHERE stage_code = '001' AND sequence = 1;");
    open(SceneManager::replaceToScenario);
    EXPECT_TRUE(items(story()).empty());
    EXPECT_FALSE(GameDirector::getInstance().get_scenario_model()->get_doing_output());
    tapTalk();
    EXPECT_EQ(harness.allLabelTexts(story()->getTextLayer()), std::vector<std::string>{"女の子"});
}

class DatingSceneTest : public StoryTest {};

TEST_F(DatingSceneTest, OneLineForTwoSecondsThenTheBattleFadesIn) {
    prepare();
    open(SceneManager::replaceToDating);
    auto* dating = screen<DatingScene>();
    ASSERT_NE(dating, nullptr);
    EXPECT_EQ(harness.allLabelTexts(dating), std::vector<std::string>{"そして後日……"});
    // A second entry adds neither a line nor a switch.
    dating->onEnterTransitionDidFinish();
    EXPECT_EQ(harness.allLabelTexts(dating).size(), 1u);
    EXPECT_EQ(dating->getNumberOfRunningActions(), 1u);
    harness.advance(1.8);  // 1.9 s since the entry finished
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    harness.advance(0.2);
    // 0.1 s of open, 1.8 and 0.2 make 2.1 s. The switch is now running, and the fade itself is the
    // running scene until the next 1.1 s have passed.
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()), nullptr);
    harness.advance(1.1);
    EXPECT_EQ(screenName(), "DecisiveBattleScene");
}

class EndingSceneTest : public StoryTest {};

// Steps a single frame instead of calling open, so that the 4.0 s of the animation (240 / 60) are
// counted from its start: nothing at 3.9 s, the switch by 4.1 s. The title of 第2話 shows that the
// story follows the saved stage and not a fixed one.
TEST_F(EndingSceneTest, TheAnimationPlaysWithItsMusicThenTheStoryOfTheCurrentStage) {
    prepare("UPDATE player_state SET current_stage = '002';");
    SceneManager::replaceToEnding();
    harness.frame();
    ASSERT_NE(screen<EndingScene>(), nullptr);
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/ed.mp3");
    harness.advance(3.9);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    harness.advance(0.2);  // the last of its 240 frames at 60 a second
    harness.advance(0.6);
    ASSERT_NE(screen<ScenarioScene>(), nullptr);
    EXPECT_TRUE(contains(harness.allLabelTexts(screen<ScenarioScene>()->getTopBar()), "第2話 図書館の彼"));
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/line-normal.mp3");
    EXPECT_TRUE(contains(soundsOf("stopBackgroundMusic"), ""));
}

// No art at all (an empty resource root): the ending goes on to the story at once.
class EndingWithoutArtTest : public StoryTest {
protected:
    // Passing false makes the harness options use another resource root, so the animation file is
    // not found.
    EndingWithoutArtTest() : StoryTest(false) {}
};

// The missing file is logged, and the switch comes on the next frame without the four-second wait,
// so the player is not left on an empty screen.
TEST_F(EndingWithoutArtTest, AMissingAnimationLeadsToTheStoryOnTheNextFrame) {
    prepare();
    SceneManager::replaceToEnding();
    harness.frame();
    ASSERT_NE(screen<EndingScene>(), nullptr);
    EXPECT_TRUE(harness.logContains("res/ending/ending"));
    harness.frame();
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "ScenarioScene");
}

}  // namespace
}  // namespace story_tests
