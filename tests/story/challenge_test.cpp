// The meat journey: the draw, what it writes, the result texts, and the scene's course from
// the title veil to the result dialog.
#include "story_support.h"

#include <random>

#include "ChallengeModel.h"
#include "ChallengeScene.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "TimeManager.h"
#include "VfsShim.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace story_tests {
namespace {

// The draw the journey makes from a seed.
double drawOf(uint32_t seed) {
    // Must use the same generator and range as the model's own draw. With another one, seedWhere()
    // would pick seeds whose journeys end differently from what the tests expect.
    std::mt19937_64 generator(seed);
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// The first seed whose draw meets the test.
template <class Test>
uint32_t seedWhere(Test test) {
    // Counting up from 1 gives the same seed on every run. The loop has no other way out, so the
    // test passed in must be one that some draw in [0, 1) can meet.
    uint32_t seed = 1;
    while (!test(drawOf(seed))) ++seed;
    return seed;
}

class ChallengeTest : public StoryTest {
protected:
    explicit ChallengeTest(bool withArt = true) : StoryTest(withArt) {}
    static ChallengeModel* model() { return GameDirector::getInstance().get_challenge_model(); }
    void useSeed(uint32_t seed) {
        // The seed is captured by value because the source is called later, from the model's
        // init(), when this function has returned. Each draw then gets the same seed until the
        // next useSeed().
        Qel::AlgorithmUtils::setSeedSource([seed] { return seed; });
    }
    // The rate starts at 50% and rises with failures, so a draw below 0.5 wins whatever the count.
    void succeed() { useSeed(seedWhere([](double r) { return r < 0.5; })); }
    // The rate stops at 99%, so a draw above 0.995 loses even at the top.
    void fail() { useSeed(seedWhere([](double r) { return r > 0.995; })); }
    static int64_t savedJourney(const std::string& column) {
        return savedInt("SELECT " + column + " FROM challenges WHERE level = 1");
    }
};

// The long rate is 0.99 as a float, widened to double; it lies slightly above 0.99, and a draw of
// exactly that value still wins. nextafter() gives the smallest double above 0.5, which already
// loses.
TEST_F(ChallengeTest, ADrawEqualToTheRateIsASuccess) {
    struct Case { double r; double rate; int8_t result; };
    const Case cases[] = {
        {0.5, 0.5, ChallengeModel::RESULT_SUCCESS},
        {std::nextafter(0.5, 1.0), 0.5, ChallengeModel::RESULT_FAIL},
        {0.0, 0.5, ChallengeModel::RESULT_SUCCESS},
        {0.9900000095367431640625, 0.9900000095367431640625, ChallengeModel::RESULT_SUCCESS},
        {0.995, 0.9900000095367431640625, ChallengeModel::RESULT_FAIL},
    };
    for (const Case& c : cases) EXPECT_EQ(ChallengeModel::judgeDraw(c.r, c.rate), c.result) << c.r;

    // The model draws from the game's seed source, against the journey's own rate.
    prepare();
    // The save is not prepared again between seeds, so counts from earlier journeys carry over and
    // the rate may differ from one seed to the next. That is why it is read afresh each time.
    for (uint32_t seed : {3u, 11u, 42u}) {
        SCOPED_TRACE(seed);
        useSeed(seed);
        const double rate = Challenge(1).getSuccessRate();  // before this journey's own count
        model()->init();
        EXPECT_EQ(model()->get_result(), drawOf(seed) <= rate ? 0 : 1);
    }
    EXPECT_TRUE(harness.logContains("success rate = 0.500000"));
}

// The old rate belongs to the count before this failure and the new one to the count after it: 0,
// 1, 2 and 3 failures give 50, 75, 90 and 99%. From 3 on both sides show 99%.
TEST_F(ChallengeTest, AFailureTextShowsTheOldAndTheNewRate) {
    struct Case { int failsBefore; const char* text; };
    const Case cases[] = {
        {0, "肉の旅成功率 : 50% → 75%\n"},
        {1, "肉の旅成功率 : 75% → 90%\n"},
        {2, "肉の旅成功率 : 90% → 99%\n"},
        {3, "肉の旅成功率 : 99% → 99%\n"},
        {6, "肉の旅成功率 : 99% → 99%\n"},
    };
    prepare();
    fail();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failsBefore);
        // Written to the save file directly, past the game's own objects, so the case holds only
        // if init() reads the count from the file again.
        testing_support::FixtureDatabase::exec(Qel::DatabaseUtils::getMovedSaveDataPath(),
                                               "UPDATE challenges SET fail_count = " + std::to_string(c.failsBefore) + ";");
        model()->init();
        ASSERT_EQ(model()->get_result(), ChallengeModel::RESULT_FAIL);
        EXPECT_EQ(model()->getResultMessage(), c.text);
        EXPECT_EQ(savedJourney("fail_count"), c.failsBefore + 1);
    }
    // A failure pays nothing.
    EXPECT_EQ(savedPlayer("women_power"), 40);
    // Five failures in a row have left the points at the 1000 that prepare() gave.
    EXPECT_EQ(savedPlayer("virtual_money"), 1000);
    EXPECT_EQ(savedJourney("success_count"), 0);
}

// init() does everything: it draws, pays, counts and spends the life. Women power goes from 40 to
// 70 and the points from 1000 to 1100, and asking for the message pays nothing more.
TEST_F(ChallengeTest, ASuccessPaysItsWomenPowerAndPointsOnceAndSpendsALife) {
    prepare();
    succeed();
    const int64_t recoverBefore = savedPlayer("recover_life_time");
    model()->init();
    ASSERT_EQ(model()->get_result(), ChallengeModel::RESULT_SUCCESS);
    EXPECT_EQ(model()->getResultMessage(), "女子力 : +30\nポイント : +100");
    EXPECT_EQ(model()->get_previous_success_rate(), 0.0);
    EXPECT_EQ(savedPlayer("women_power"), 70);
    EXPECT_EQ(savedPlayer("virtual_money"), 1100);
    EXPECT_EQ(savedJourney("success_count"), 1);
    EXPECT_EQ(savedJourney("fail_count"), 0);
    const int64_t recoverAfter = savedPlayer("recover_life_time");
    EXPECT_NE(recoverAfter, recoverBefore);
    // The time manager in memory and the save must agree on the recover time, since a spent life
    // shows only as a change of that time.
    EXPECT_EQ(recoverAfter, EntityManager::getInstance().get_time_manager()->get_recover_time());
    EXPECT_EQ(model()->getResultSoundFile(), "nikutabi-success.mp3");
    EXPECT_EQ(model()->getResultAnimationPath(), "res/win_lose/nikutabi_win");
    // A result outside the two: logged, empty.
    model()->set_result(5);
    EXPECT_EQ(model()->getResultMessage(), "");
    EXPECT_TRUE(harness.logContains("[ChallengeModel::getResultMessage()] unkown case!"));
}

// A journey's outcome and the life it costs, killed at each of their writes: all or nothing.
TEST_F(ChallengeTest, ASuccessAndItsLifeAreSavedWholeOrNotAtAll) {
    const auto setUp = [this] {
        prepare();
        succeed();
    };
    const auto state = [] {
        return savedText("SELECT success_count FROM challenges WHERE level = 1") + "|" +
               savedText("SELECT women_power || ',' || virtual_money || ',' || recover_life_time FROM player_state");
    };
    // The whole outcome, from a run that is not killed (the life's time follows the clock).
    setUp();
    const std::string before = state();
    // Kill point 0 means that no write is killed, so the run finishes and returns 0.
    ASSERT_EQ(testing_support::VfsShim::runDyingAtWrite(0, [] { model()->init(); }), 0);
    const std::string after = state();
    // The first ten characters are the success count, the women power and the points. The recover
    // time behind them depends on the clock and is checked separately.
    ASSERT_EQ(after.substr(0, 10), "1|70,1100,") << after;
    // Joins the new amounts to the old recover time, taken from behind the last comma of the
    // earlier state. Equality would mean a journey that was paid but cost no life.
    ASSERT_NE(after, "1|70,1100," + before.substr(before.rfind(',') + 1)) << "a life spent";
    // The recorded string is the expected end for every repeat, so each of them must arrive at the
    // same recover time.
    testing_support::expectWholeOrNothingAtEveryWrite(Qel::DatabaseUtils::getMovedSaveDataPath(), setUp,
                                                      [] { model()->init(); }, state, before, after);
}

class ChallengeSceneTest : public ChallengeTest {
protected:
    explicit ChallengeSceneTest(bool withArt = true) : ChallengeTest(withArt) {}
    ChallengeScene* journey() { return screen<ChallengeScene>(); }
    // The flag is raised first so that the test can see the scene lower it again when it opens.
    void openJourney() {
        player()->set_is_replacing_to_journey(true);
        open(SceneManager::replaceToChallenge);
        ASSERT_NE(journey(), nullptr);
    }
};

// The seed must be set before the scene opens, because opening it already draws and writes the
// outcome. The title, talk and animation that follow only show it.
TEST_F(ChallengeSceneTest, TheJourneyRunsFromItsTitleThroughTheAnimationToTheResultDialog) {
    prepare();
    succeed();
    openJourney();
    EXPECT_FALSE(player()->get_is_replacing_to_journey());
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/nikunotabi.mp3");
    EXPECT_TRUE(contains(harness.allLabelTexts(journey()->getTopBar()), "Lv.1 商店街の精肉店"));
    engine::Node* veil = journey()->getChildByTag(ChallengeScene::TITLE_TAG);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(harness.allLabelTexts(veil), (std::vector<std::string>{"Lv.1", "商店街の精肉店"}));
    // Already decided and written.
    EXPECT_EQ(savedPlayer("virtual_money"), 1100);

    tapTalk();  // under the veil: nothing
    harness.advance(2.8);
    EXPECT_EQ(model()->get_state(), ChallengeModel::TITLE);
    EXPECT_TRUE(items(journey()).empty());
    // Completes the 3.0 s of the title; the first line appears without a tap.
    harness.advance(0.2);
    EXPECT_EQ(journey()->getChildByTag(ChallengeScene::TITLE_TAG), nullptr);
    EXPECT_EQ(model()->get_state(), ChallengeModel::TRY);
    EXPECT_EQ(harness.allLabelTexts(journey()->getTextLayer()), std::vector<std::string>{"出発"});

    tapTalk();
    tapTalk();  // after the last try line: the animation
    EXPECT_EQ(model()->get_state(), ChallengeModel::TRY_EFFECT);
    // The animation has no tag to look it up by, so it is found by its depth among the layer's
    // children.
    engine::Node* animation = nullptr;
    for (engine::Node* child : journey()->getChildren()) {
        if (child->getLocalZOrder() == 110000) animation = child;
    }
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ(animation->getBoundingBox().getMaxY(), journey()->getContentSize().height);
    harness.frame();
    EXPECT_TRUE(contains(soundsOf("playEffect"), "sound/effect/tympani-roll.mp3"));
    tapTalk();  // during the animation: nothing
    harness.advance(1.0);
    EXPECT_TRUE(contains(soundsOf("playEffect"), "sound/effect/nikutabi-success.mp3"));
    EXPECT_FALSE(soundsOf("stopEffect").empty());
    EXPECT_EQ(shownItems(journey()), 2);
    harness.advance(1.0);
    EXPECT_EQ(model()->get_state(), ChallengeModel::RESULT);
    EXPECT_EQ(harness.allLabelTexts(journey()->getTextLayer()).back(), "ただいま");
    EXPECT_EQ(harness.backend().audio().currentMusic(), "sound/bgm/nikunotabi.mp3");
    EXPECT_EQ(animation->getParent(), journey());  // it stays

    tapTalk();  // after the last result line: the dialog, on the scene
    EXPECT_EQ(model()->get_state(), ChallengeModel::END);
    // Searched from the scene and not from the journey's layer, because here the dialog hangs on
    // the scene itself; the battle puts its bonus dialog on its own layer.
    auto* dialog = firstNodeOf<SingleButtonDialog>(journey()->getScene());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), journey()->getScene());
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{"女子力 : +30\nポイント : +100"});
    EXPECT_EQ(soundsOf("playEffect").back(), "sound/effect/nikutabi-pointget.mp3");
    ASSERT_TRUE(harness.tap(firstNodeOf<engine::ui::Button>(dialog)));
    harness.advance(0.6);
    EXPECT_EQ(screenName(), "MainGameScene");
    EXPECT_EQ(savedPlayer("virtual_money"), 1100);  // paid once
}

// With no lines to wait for, no tap is needed: 3.0 s of title lead to the animation, and its 2.0 s
// lead past the result talk to the dialog.
TEST_F(ChallengeSceneTest, EmptyScriptsGoStraightFromTheVeilToTheAnimationAndOnToTheDialog) {
    // In LIKE the underscore matches any one character, so this removes each stage code that
    // starts with j1 and has at least one character more.
    prepare("", "DELETE FROM scenarios WHERE stage_code LIKE 'j1_%';");
    fail();
    openJourney();
    harness.advance(3.0);
    EXPECT_EQ(model()->get_state(), ChallengeModel::TRY_EFFECT);
    harness.advance(2.0);
    EXPECT_EQ(model()->get_state(), ChallengeModel::END);
    auto* dialog = firstNodeOf<SingleButtonDialog>(journey()->getScene());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{"肉の旅成功率 : 50% → 75%\n"});
    EXPECT_TRUE(contains(soundsOf("playEffect"), "sound/effect/nikutabi-failure.mp3"));
}

// No art: no balloons, no animation; the journey still reaches its dialog and home.
class ChallengeWithoutArtTest : public ChallengeSceneTest {
protected:
    ChallengeWithoutArtTest() : ChallengeSceneTest(false) {}
};

TEST_F(ChallengeWithoutArtTest, TheTalkGoesOnAndTheMissingAnimationIsPassedOver) {
    prepare();
    succeed();
    openJourney();
    harness.advance(3.0);
    ASSERT_EQ(model()->get_state(), ChallengeModel::TRY);
    EXPECT_TRUE(items(journey()).empty());
    tapTalk();
    tapTalk();
    EXPECT_EQ(model()->get_state(), ChallengeModel::TRY_EFFECT);
    // One frame replaces the animation's two seconds: the missing path is logged and the model
    // moves on to RESULT, so the journey cannot get stuck waiting for an animation that never
    // ends.
    harness.frame();
    EXPECT_TRUE(harness.logContains("res/win_lose/nikutabi_win"));
    EXPECT_EQ(model()->get_state(), ChallengeModel::RESULT);
    tapTalk();
    EXPECT_EQ(model()->get_state(), ChallengeModel::END);
    EXPECT_NE(firstNodeOf<SingleButtonDialog>(journey()->getScene()), nullptr);
}

}  // namespace
}  // namespace story_tests
