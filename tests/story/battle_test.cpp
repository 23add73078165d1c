// The decisive battle: the judgement, what a win and a loss write, and the scene's course from
// the phone cut-in to the bonus dialog, the ending or the home screen.
#include "story_support.h"

#include "DecisiveBattleModel.h"
#include "DecisiveBattleScene.h"
#include "EndingScene.h"
#include "ScenarioScene.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "VfsShim.h"
#include "engine/Button.h"
#include "engine/Sprite.h"

namespace story_tests {
namespace {

// Each test builds its own save through prepareBattle, then either drives the model directly (init
// and endBattleTalk) or opens the real scene and taps through it. Both ways end at the same model
// from GameDirector, so model() also tells how far the scene has come.
class BattleTest : public StoryTest {
protected:
    // With false, StoryTest points the harness at the resource root "temp" in place of the
    // generated art.
    explicit BattleTest(bool withArt = true) : StoryTest(withArt) {}
    static DecisiveBattleModel* model() { return GameDirector::getInstance().get_decisive_battle_model(); }
    // The player on `stage` as `girl`, the databases ready.
    void prepareBattle(const std::string& stage, const std::string& girl, const std::string& saveSql = "") {
        // The UPDATE needs no WHERE because the base rows hold a single player. saveSql is joined
        // on last, so it can still change what the base rows and this UPDATE wrote. Stage 003 goes
        // into the content with both of its success conditions left out.
        prepare("UPDATE player_state SET current_stage = '" + stage + "', girl_code = '" + girl + "';" + saveSql,
                "INSERT INTO stages (code, next_stage_code, mens_code, name) VALUES ('003', '004', '001', '条件なし');");
    }
    // The battle talk run to its end (the outcome is then written), the scene's part played
    // by taking each line and reporting it shown.
    void endBattleTalk() {
        // Going straight to TRY leaves out the title step, which only the scene tests play
        // through.
        model()->changeState(DecisiveBattleModel::TRY);
        // The bound of 10 is well above the two battle lines of stage 001; a model that never left
        // TRY would fail the caller's checks instead of hanging the run.
        for (int i = 0; i < 10 && model()->get_state() == DecisiveBattleModel::TRY; ++i) {
            model()->touchDisplay();
            // The touch after the last line leaves TRY, and from then on there is no battle line
            // to take, so the loop must stop before asking for one.
            if (model()->get_state() != DecisiveBattleModel::TRY) break;
            model()->getNextScenario();
            model()->finishOutputScreen();
        }
    }
    // Null during a transition or on another screen, so a test first opens the scene and lets the
    // transition pass.
    DecisiveBattleScene* battle() { return screen<DecisiveBattleScene>(); }
    // The row is fixed to man 001, the man of stage 001, so this says nothing about a battle on
    // another stage.
    static int64_t savedMan(const std::string& column) {
        return savedInt("SELECT " + column + " FROM mens WHERE code = '001'");
    }
};

TEST_F(BattleTest, TheGirlWinsByEitherConditionAndLosesOtherwise) {
    struct Case { const char* stage; const char* girl; int8_t result; };
    // Stage 001 names girl 002 as its first condition and girl 008 as its second, so 002 gives
    // SUCCESS_1, 008 gives SUCCESS_2, and 001 matches neither.
    const Case cases[] = {
        {"001", "002", DecisiveBattleModel::RESULT_SUCCESS_1},
        {"001", "008", DecisiveBattleModel::RESULT_SUCCESS_2},
        {"001", "001", DecisiveBattleModel::RESULT_FAIL},
        {"003", "001", DecisiveBattleModel::RESULT_FAIL},  // no conditions at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stage) + " " + c.girl);
        prepareBattle(c.stage, c.girl);
        // The result is settled by init alone, before any line of the talk has been taken.
        model()->init();
        EXPECT_EQ(model()->get_result(), c.result);
        EXPECT_EQ(model()->get_state(), DecisiveBattleModel::TITLE);
    }
}

TEST_F(BattleTest, AWinByConditionTwoResetsTheGirlAndMovesToTheNextStage) {
    prepareBattle("001", "008");
    model()->init();
    endBattleTalk();
    EXPECT_EQ(model()->get_state(), DecisiveBattleModel::TRY_EFFECT);
    EXPECT_EQ(savedInt("SELECT success_2 FROM stages WHERE code = '001'"), 1);
    EXPECT_EQ(savedInt("SELECT success_1 FROM stages WHERE code = '001'"), 0);
    // The run was started with girl 008; the win puts the player back to girl 001.
    EXPECT_EQ(savedText("SELECT girl_code FROM player_state"), "001");
    // The girl held in memory has to change along with the saved code, or the game would go on
    // with 008 until the next load.
    EXPECT_EQ(EntityManager::getInstance().get_girl()->get_code(), "001");
    // The save starts these at 40, 12, 8, 5, 2 and 1, so a zero in each one shows a real reset.
    for (const char* column : {"women_power", "vitality", "intelligence", "beauty", "rank", "bring_up_now"}) {
        EXPECT_EQ(savedPlayer(column), 0) << column;
    }
    // 1000 at the start plus the 300 success fee of stage 001.
    EXPECT_EQ(savedPlayer("virtual_money"), 1300);
    EXPECT_EQ(savedText("SELECT current_stage FROM player_state"), "002");
    EXPECT_EQ(savedMan("success_count"), 1);
    EXPECT_EQ(savedMan("fail_count"), 0);
    EXPECT_FALSE(player()->get_has_updated_men_information());
    EXPECT_EQ(model()->getClearBonusString(), "クリアボーナス\n300pt手に入れた！");
    // Asked when the save already stands on stage 002.
    EXPECT_FALSE(model()->isLastStage());
    EXPECT_EQ(model()->getResultBgmFile(), "kokuhakubgm-success.mp3");
    EXPECT_EQ(model()->getResultEffectFile(), "kokuhaku-success.mp3");
    EXPECT_EQ(model()->getResultAnimationPath(), "res/win_lose/kokuhaku_win");
}

// A win killed at each of its writes: the run as it was, or the whole outcome.
TEST_F(BattleTest, AWinIsSavedWholeOrNotAtAll) {
    // Runs again for each attempt, so every failed write starts from a fresh save and a freshly
    // judged model.
    const auto setUp = [this] {
        prepareBattle("001", "008");
        model()->init();
    };
    // The three tables a win touches are joined into one string, so an outcome written to only
    // some of them matches neither allowed value.
    const auto state = [] {
        return savedText("SELECT success_2 FROM stages WHERE code = '001'") + "|" +
               savedText("SELECT girl_code || ',' || women_power || ',' || bring_up_now || ',' || virtual_money || ',' "
                         "|| current_stage FROM player_state") +
               "|" + savedText("SELECT success_count FROM mens WHERE code = '001'");
    };
    setUp();
    // Read from the prepared save, so setUp has to come first. Its player part is
    // 008,40,1,1000,001.
    const std::string before = state();
    // The outcome is written by a direct call, with no talk. The expected end reads: success_2
    // set, then girl 001, women_power 0, bring_up_now 0, money 1000 + 300 and stage 002, then one
    // success for the man.
    testing_support::expectWholeOrNothingAtEveryWrite(Qel::DatabaseUtils::getMovedSaveDataPath(), setUp,
                                                      [] { model()->updatePlayerStateByResult(); }, state, before,
                                                      "1|001,0,0,1300,002|1");
}

TEST_F(BattleTest, OnlyTheFirstLossRevealsTheMansNextLine) {
    struct Case { int failsBefore; bool flagBefore; bool flagAfter; };
    // With no earlier loss the flag is raised. With one earlier loss it is left as it stood, so
    // false stays false and true is not cleared.
    const Case cases[] = {{0, false, true}, {1, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failsBefore);
        prepareBattle("001", "001", "UPDATE mens SET fail_count = " + std::to_string(c.failsBefore) + " WHERE code = '001';");
        // Set after prepareBattle, which re-reads the player and would otherwise replace the
        // value.
        player()->set_has_updated_men_information(c.flagBefore);
        model()->init();
        endBattleTalk();
        EXPECT_EQ(player()->get_has_updated_men_information(), c.flagAfter);
        EXPECT_EQ(savedMan("fail_count"), c.failsBefore + 1);
        EXPECT_EQ(savedMan("success_count"), 0);
        EXPECT_EQ(savedPlayer("virtual_money"), 1000);
        EXPECT_EQ(savedText("SELECT current_stage FROM player_state"), "001");
        // A loss uses up the 40 points the save began with, yet bring_up_now below stays 1, unlike
        // after a win.
        EXPECT_EQ(savedPlayer("women_power"), 0);
        EXPECT_EQ(savedPlayer("bring_up_now"), 1);
        // The sum is zero only if neither success flag was set.
        EXPECT_EQ(savedInt("SELECT success_1 + success_2 FROM stages WHERE code = '001'"), 0);
        EXPECT_EQ(model()->getResultBgmFile(), "kokuhakubgm-failure.mp3");
    }
}

TEST_F(BattleTest, TheBattleRunsFromTheCutInThroughTheResultTalkToTheBonusDialog) {
    prepareBattle("001", "002");
    // Steps 1.1 s, just past the 1 s transition; until it ends battle() would be null.
    open(SceneManager::replaceToDecisiveBattle, 1.0);
    ASSERT_NE(battle(), nullptr);
    EXPECT_EQ(screenName(), "DecisiveBattleScene");
    EXPECT_TRUE(contains(harness.allLabelTexts(battle()->getTopBar()), "第1話 憧れの先輩"));
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/kokuhakubgm-normal.mp3");
    EXPECT_TRUE(contains(soundsOf("playEffect"), "sound/effect/mobilephone-vibration.mp3"));
    engine::Node* cutIn = battle()->getChildByTag(DecisiveBattleScene::CUT_IN_TAG);
    ASSERT_NE(cutIn, nullptr);
    EXPECT_EQ(cutIn->getLocalZOrder(), 110000);
    ASSERT_NE(battle()->getChildByTag(DecisiveBattleScene::VEIL_TAG), nullptr);

    // The cut-in (1.5 s) and the veil's fade (1.5 s) take no taps.
    tapTalk();
    // Together 2.8 s and the 0.3 s below make 3.1 s, so this check falls just short of the 3 s of
    // cut-in and fade and the next one just after.
    harness.advance(2.8);
    tapTalk();
    EXPECT_EQ(model()->get_state(), DecisiveBattleModel::TITLE);
    EXPECT_TRUE(items(battle()).empty());
    harness.advance(0.3);
    EXPECT_EQ(model()->get_state(), DecisiveBattleModel::TRY);
    EXPECT_EQ(battle()->getChildByTag(DecisiveBattleScene::CUT_IN_TAG), nullptr);
    EXPECT_EQ(battle()->getChildByTag(DecisiveBattleScene::VEIL_TAG), nullptr);
    // The first line comes up by itself on entering TRY; the taps made earlier were dropped, not
    // saved up.
    EXPECT_EQ(harness.allLabelTexts(battle()->getTextLayer()), std::vector<std::string>{"呼び止めた"});
    // Nothing is paid until the battle talk has ended.
    EXPECT_EQ(savedPlayer("virtual_money"), 1000);

    tapTalk();
    tapTalk();  // after the last battle line: written, then the animation
    EXPECT_EQ(model()->get_state(), DecisiveBattleModel::TRY_EFFECT);
    EXPECT_EQ(savedPlayer("virtual_money"), 1300);
    EXPECT_EQ(harness.backend().audio().currentMusic(), "");
    harness.frame();
    EXPECT_TRUE(contains(soundsOf("playEffect"), "sound/effect/heart1.mp3"));
    tapTalk();
    harness.advance(1.0);
    EXPECT_TRUE(contains(soundsOf("playEffect"), "sound/effect/kokuhaku-success.mp3"));
    // Still the two battle lines: the tap during the animation brought no new one.
    EXPECT_EQ(shownItems(battle()), 2);
    // Both records are emptied so that the order checked below comes only from the last second,
    // not from the battle lines' own sounds.
    harness.clearLog();
    harness.backend().audio().clear();
    harness.advance(1.0);
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::RESULT);
    // The first result line, then the result music.
    const auto& calls = harness.sounds();
    ASSERT_GE(calls.size(), 2u);
    // The list's size stands for "not found". talk keeps the first match and music the last; a
    // missing talk sound would leave talk above music and fail the comparison.
    size_t talk = calls.size(), music = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].file == "sound/effect/talk1.mp3" && talk == calls.size()) talk = i;
        if (calls[i].file == "sound/bgm/kokuhakubgm-success.mp3" && calls[i].op == "playBackgroundMusic") music = i;
    }
    ASSERT_LT(music, calls.size());
    EXPECT_LT(talk, music);
    EXPECT_EQ(harness.allLabelTexts(battle()->getTextLayer()).back(), "成功");

    tapTalk();
    tapTalk();  // after the last result line: the bonus, on the battle's own layer
    EXPECT_EQ(model()->get_state(), DecisiveBattleModel::END);
    auto* dialog = firstNodeOf<SingleButtonDialog>(battle());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), battle());
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{"クリアボーナス\n300pt手に入れた！"});
    // Showing the bonus must not pay it a second time; the same sum is checked again after the
    // dialog closes.
    EXPECT_EQ(savedPlayer("virtual_money"), 1300);
    ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(dialog)));
    harness.advance(0.6);
    ASSERT_NE(screen<ScenarioScene>(), nullptr);
    EXPECT_TRUE(contains(harness.allLabelTexts(screen<ScenarioScene>()->getTopBar()), "第2話 図書館の彼"));
    EXPECT_EQ(savedPlayer("virtual_money"), 1300);
}

TEST_F(BattleTest, AWinOnTheLastStageLeadsToTheEnding) {
    // Girl 012 is the first condition of stage 008, whose success fee is 2000.
    prepareBattle("008", "012");
    open(SceneManager::replaceToDecisiveBattle, 1.0);
    harness.advance(3.1);
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::TRY);
    tapTalk();  // the one battle line was the last
    harness.advance(2.0);
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::RESULT);
    tapTalk();
    // The save has already moved on to stage 001, so the answer has to concern the stage just
    // fought, not the saved one.
    ASSERT_TRUE(model()->isLastStage());
    auto* dialog = firstNodeOf<SingleButtonDialog>(battle());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{"クリアボーナス\n2000pt手に入れた！"});
    // The next stage of 008 is 001, so the story starts over.
    EXPECT_EQ(savedText("SELECT current_stage FROM player_state"), "001");
    ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(dialog)));
    harness.frame();
    harness.frame();
    EXPECT_EQ(screenName(), "EndingScene");
}

TEST_F(BattleTest, ALossGoesHomeRightAfterTheLastResultLine) {
    prepareBattle("001", "001");
    open(SceneManager::replaceToDecisiveBattle, 1.0);
    harness.advance(3.1);
    tapTalk();
    tapTalk();
    harness.advance(2.0);
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::RESULT);
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/kokuhakubgm-failure.mp3");
    EXPECT_EQ(harness.allLabelTexts(battle()->getTextLayer()).back(), "失敗");
    // 001_battle_fail has a single line, so one tap ends the result talk.
    tapTalk();
    EXPECT_EQ(firstNodeOf<SingleButtonDialog>(battle()), nullptr);
    // The tap itself queues the next scene, before another frame runs and with no dialog in
    // between.
    EXPECT_NE(engine::Director::getInstance()->getNextScene(), nullptr);
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "MainGameScene");
    EXPECT_EQ(savedMan("fail_count"), 1);
}

// No art: neither the cut-in nor the result animation; each one's last-frame step runs on the
// frame after it was asked for, and the battle still reaches its dialog and the next story.
class BattleWithoutArtTest : public BattleTest {
protected:
    BattleWithoutArtTest() : BattleTest(false) {}
};

TEST_F(BattleWithoutArtTest, TheMissingAnimationsArePassedOverOnTheNextFrame) {
    prepareBattle("001", "002");
    open(SceneManager::replaceToDecisiveBattle, 1.0);
    ASSERT_NE(battle(), nullptr);
    EXPECT_TRUE(harness.logContains("res/cutin_smaho/cutin_smaho"));
    EXPECT_EQ(battle()->getChildByTag(DecisiveBattleScene::CUT_IN_TAG), nullptr);
    // The veil's fade follows the missing cut-in at once.
    harness.advance(1.6);
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::TRY);
    EXPECT_EQ(battle()->getChildByTag(DecisiveBattleScene::VEIL_TAG), nullptr);
    // The balloons need art as well, so no line is laid, yet the talk still moves on with each
    // tap.
    EXPECT_TRUE(items(battle()).empty());
    tapTalk();
    tapTalk();  // after the last battle line: written, then the (missing) animation
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::TRY_EFFECT);
    EXPECT_EQ(savedPlayer("virtual_money"), 1300);
    EXPECT_EQ(harness.backend().audio().currentMusic(), "");
    tapTalk();  // not yet: the step waits for the next frame
    EXPECT_EQ(model()->get_state(), DecisiveBattleModel::TRY_EFFECT);
    // One frame is enough here, where the battle with art needs about two seconds to reach RESULT.
    harness.frame();
    EXPECT_TRUE(harness.logContains("res/win_lose/kokuhaku_win"));
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::RESULT);
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/kokuhakubgm-success.mp3");
    tapTalk();
    tapTalk();  // after the last result line: the bonus
    ASSERT_EQ(model()->get_state(), DecisiveBattleModel::END);
    auto* dialog = firstNodeOf<SingleButtonDialog>(battle());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{"クリアボーナス\n300pt手に入れた！"});
    ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(dialog)));
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "ScenarioScene");
}

}  // namespace
}  // namespace story_tests
