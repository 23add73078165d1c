// The home screen on the headless engine: its layout, the start of play and its tutorial gate,
// the tutorial arrow, and leaving the screen.
#include "scene_support.h"

#include "ArrowSprite.h"
#include "CollectionMenDialog.h"
#include "CollectionModel.h"
#include "GirlSprite.h"
#include "MenSprite.h"
#include "MeatJurneyDialog.h"
#include "NativeButtonUtils.h"
#include "PurchaseDialog.h"
#include "ReviewDialog.h"
#include "SceneManager.h"
#include "SingleButtonDialog.h"
#include "SoundUtils.h"
#include "SpritePixels.h"
#include "TalkHistoryDialog.h"
#include "TelevisionSprite.h"
#include "UnlockModel.h"
#include "UserWaitingLayer.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ProgressTimer.h"

#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace home_tests {
namespace {

using testing_support::Harness;

// Zone n of the depth table is (n + 1) x 10000; the icons fly just above the UI at 100001.
TEST_F(SceneTest, EveryWidgetHasItsTagAndDepth) {
    show();
    struct Place {
        int tag;
        int depth;
    };
    const Place places[] = {
        {MainGameScene::UNLOCK_BUTTON_TAG, 100000},      {MainGameScene::COLLECTION_BUTTON_TAG, 100000},
        {MainGameScene::JOURNEY_BUTTON_TAG, 100000},     {MainGameScene::GRILL_BASE_TAG, 40000},
        {MainGameScene::REPLACE_GRILL_BUTTON_TAG, 40000}, {MainGameScene::TELEVISION_TAG, 20000},
        {MainGameScene::MENS_BUTTON_TAG, 20000},         {MainGameScene::SURVEY_BUTTON_TAG, 20000},
        {MainGameScene::GIRL_TAG, 30000},                {MainGameScene::CAMERA_BUTTON_TAG, 40000},
        {MainGameScene::TOP_BAR_RIGHT_TAG, 100000},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.tag);
        engine::Node* found = node(place.tag);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getLocalZOrder(), place.depth);
    }
    engine::Node* base = node(MainGameScene::GRILL_BASE_TAG);
    EXPECT_EQ(base->getChildByTag(MainGameScene::NET_TAG)->getLocalZOrder(), 100000);
    EXPECT_EQ(base->getChildByTag(MainGameScene::FIRE_TAG)->getLocalZOrder(), 40000);
    EXPECT_NE(dynamic_cast<TelevisionSprite*>(node(MainGameScene::TELEVISION_TAG)), nullptr);
    EXPECT_NE(dynamic_cast<GirlSprite*>(node(MainGameScene::GIRL_TAG)), nullptr);

    // The bars read the player: 0 women power of 120, every ability at rank 1, 0 points.
    EXPECT_EQ(scene()->getWomenPowerLabel()->getString(), "0/120");
    EXPECT_EQ(scene()->getVitalityLabel()->getString(), "Lv.1");
    EXPECT_EQ(scene()->getMoneyLabel()->getString(), "0");
    EXPECT_EQ(scene()->getLifeMarks().size(), 3u);
    for (engine::Sprite* mark : scene()->getLifeMarks()) EXPECT_TRUE(mark->isVisible());  // three lives
    EXPECT_TRUE(shows(scene()->getNamePlate(), "p_ladyname001.png"));
}

TEST_F(SceneTest, ABuiltScreenStartsPlayAndItsWaitingOverlayGoesAfterASecond) {
    GameDirector::getInstance().get_unlock_model()->admissionUnlocks();
    GameDirector::getInstance().get_collection_model()->admissionCollections();
    show("UPDATE player_state SET next_gush_time = 100000;");
    // The shop's and the collection's music start again on their next visit.
    EXPECT_TRUE(GameDirector::getInstance().get_unlock_model()->canCallPlayBackgroundMusic());
    EXPECT_TRUE(GameDirector::getInstance().get_collection_model()->canCallPlayBackgroundMusic());
    EXPECT_NE(node(MainGameScene::BUILD_WAITING_TAG), nullptr);
    EXPECT_EQ(played("playBackgroundMusic"), std::vector<std::string>{MainGameScene::BGM_HOME_NORMAL});
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_ARMED);
    play(0.5, Harness::FRAME);
    ASSERT_EQ(meats().size(), 1u);  // the model runs
    EXPECT_FALSE(model()->isDisableMeatTouch());
    play(0.6, Harness::FRAME);
    EXPECT_EQ(node(MainGameScene::BUILD_WAITING_TAG), nullptr);
}

// On stage "002" with the unlock tutorial open, the dialog has no button, the unlock button is
// the highlighted way on, and nothing plays behind them: no meat comes and the girl stands.
TEST_F(SceneTest, TheUnlockTutorialHoldsPlayBack) {
    show("UPDATE player_state SET current_stage = '002', next_gush_time = 100000;");
    EventLog moves({MainGameModel::NOTICE_MOVE_GIRL_MID, MainGameModel::NOTICE_MOVE_GIRL_LEFT,
                    MainGameModel::NOTICE_MOVE_GIRL_RIGHT, MainGameModel::NOTICE_GUSH_IS_RUN});
    ASSERT_FALSE(model()->isScenarioMode());
    ASSERT_EQ(nodesOf<SingleButtonDialog>().size(), 1u);
    EXPECT_TRUE(nodesOf<engine::ui::Button>(nodesOf<SingleButtonDialog>()[0]).empty());
    EXPECT_EQ(node(MainGameScene::UNLOCK_BUTTON_TAG)->getLocalZOrder(), 110000);
    ASSERT_NE(node(MainGameScene::TUTORIAL_ARROW_TAG), nullptr);
    EXPECT_TRUE(node(MainGameScene::TUTORIAL_ARROW_TAG)->isVisible());

    play(10, Harness::FRAME);
    EXPECT_TRUE(moves.events().empty());
    EXPECT_TRUE(meats().empty());
    EXPECT_TRUE(model()->isDisableMeatTouch());
}

int arrows(engine::Node* layer) {
    int n = 0;
    for (engine::Node* child : layer->getChildren()) n += child->getTag() == MainGameScene::TUTORIAL_ARROW_TAG;
    return n;
}

// Two highlights in a row (lines 8 and 9 of the first script) leave one arrow, which one
// removal takes away.
TEST_F(SceneTest, OneArrowWhateverTheHighlightsBeforeIt) {
    show();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchCustomEvent("notice_tutorial_highlight_power");
    events->dispatchCustomEvent("notice_tutorial_highlight_power");
    EXPECT_EQ(arrows(scene()), 1);
    engine::Node* power = node(MainGameScene::TOP_BAR_RIGHT_TAG);
    EXPECT_EQ(power->getLocalZOrder(), 110000);
    engine::Node* arrow = node(MainGameScene::TUTORIAL_ARROW_TAG);
    EXPECT_LT(arrow->getPositionY(), power->getPositionY() - power->getContentSize().height / 2);

    events->dispatchCustomEvent("notice_tutorial_highlight_grill_change");
    EXPECT_EQ(arrows(scene()), 1);
    EXPECT_FALSE(dynamic_cast<engine::ui::Button*>(node(MainGameScene::REPLACE_GRILL_BUTTON_TAG))->isEnabled());
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(node(MainGameScene::TUTORIAL_ARROW_TAG))->isFlippedY());

    events->dispatchCustomEvent("notice_tutorial_highlight_disable");
    EXPECT_EQ(arrows(scene()), 0);
    EXPECT_EQ(power->getLocalZOrder(), 100000);
    EXPECT_EQ(node(MainGameScene::REPLACE_GRILL_BUTTON_TAG)->getLocalZOrder(), 100000);
    EXPECT_TRUE(dynamic_cast<engine::ui::Button*>(node(MainGameScene::REPLACE_GRILL_BUTTON_TAG))->isEnabled());
}

// The pixels of a placeholder picture that stand out from its fill and its darker border:
// the word it carries, in world pixels.
std::set<std::pair<int, int>> wordPixels(const engine::Sprite* picture) {
    using Colour = std::tuple<int, int, int>;
    std::map<Colour, size_t> counts;
    testing_support::forEachShownPixel(picture, [&](const engine::Vec2&, const unsigned char* c) {
        ++counts[Colour(c[0], c[1], c[2])];
    });
    Colour fill;
    size_t most = 0;
    for (const auto& [colour, n] : counts) {
        if (n > most) std::tie(fill, most) = std::tie(colour, n);
    }
    const float f[3] = {float(std::get<0>(fill)), float(std::get<1>(fill)), float(std::get<2>(fill))};
    std::set<std::pair<int, int>> word;
    testing_support::forEachShownPixel(picture, [&](const engine::Vec2& p, const unsigned char* c) {
        // Distance from the line between the fill and the border (0.55 of the fill).
        float best = 1e9f;
        for (int step = 0; step <= 20; ++step) {
            const float k = 1.0f - 0.45f * static_cast<float>(step) / 20.0f;
            float d = 0;
            for (int i = 0; i < 3; ++i) d += (c[i] - k * f[i]) * (c[i] - k * f[i]);
            best = std::min(best, d);
        }
        if (c[3] != 0 && best > 64.0f * 64.0f) word.insert({int(std::floor(p.x)), int(std::floor(p.y))});
    });
    return word;
}

// The women-power highlight hangs the arrow under the meter, over the beauty gauge of the
// row below (the tutorial of every round's first stage). In each picture of its blinking, what
// can be seen of it points up at the meter and covers neither the gauge's name nor its rank.
TEST_F(SceneTest, ThePowerArrowLeavesTheBeautyGaugeReadable) {
    show();
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("notice_tutorial_highlight_power");
    auto* arrow = dynamic_cast<engine::Sprite*>(node(MainGameScene::TUTORIAL_ARROW_TAG));
    ASSERT_NE(arrow, nullptr);
    engine::Label* rank = scene()->getBeautyLabel();
    ASSERT_NE(rank, nullptr);
    ASSERT_EQ(rank->getString(), "Lv.1");
    auto* cover = dynamic_cast<engine::Sprite*>(rank->getParent());
    ASSERT_TRUE(shows(cover, "p_meter6_1.png"));
    const std::set<std::pair<int, int>> name = wordPixels(cover);
    ASSERT_GT(name.size(), 100u) << "the gauge carries its name";
    const engine::Rect rankBox = testing_support::worldBox(rank);
    const engine::Rect meter = testing_support::worldBox(node(MainGameScene::TOP_BAR_RIGHT_TAG));

    const size_t pictures = testing_support::forEachPictureShown(
        arrow, 1.0, 0.25, [&](double seconds) { play(seconds, Harness::FRAME); },
        [&] {
            const std::vector<engine::Vec2> seen = testing_support::opaquePixels(arrow);
            ASSERT_FALSE(seen.empty()) << "the arrow shows nothing";
            float left = 1e9f, right = -1e9f, top = -1e9f;
            for (const engine::Vec2& p : seen) {
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                top = std::max(top, p.y);
                ASSERT_FALSE(rankBox.containsPoint(p)) << "the arrow covers the rank at " << p.x << "," << p.y;
                ASSERT_EQ(name.count({int(std::floor(p.x)), int(std::floor(p.y))}), 0u)
                    << "the arrow covers the gauge's name at " << p.x << "," << p.y;
            }
            EXPECT_LT(top, meter.getMinY());
            EXPECT_NEAR((left + right) / 2, meter.getMidX(), 1.0f);
        });
    EXPECT_EQ(pictures, 2u);
}

// A visiting man stands behind the girl's right edge, under the camera and grill-change
// buttons and the grill: once he has come in, his word is seen whole.
TEST_F(SceneTest, AVisitingMansWordIsNotHiddenBehindTheGirl) {
    show("UPDATE player_state SET next_visit_men_time = 0;");
    EventLog visits({MainGameModel::NOTICE_VISIT_MEN});
    for (int i = 0; i < 30 * 25 && visits.events().empty(); ++i) play(Harness::FRAME, Harness::FRAME);
    ASSERT_EQ(visits.events().size(), 1u);
    harness.advance(1.05);
    const std::vector<MenSprite*> men = nodesOf<MenSprite>();
    ASSERT_EQ(men.size(), 1u);
    const std::set<std::pair<int, int>> word = wordPixels(men[0]);
    ASSERT_GT(word.size(), 100u) << "he carries his word";
    for (int tag : {MainGameScene::GIRL_TAG, MainGameScene::CAMERA_BUTTON_TAG, MainGameScene::REPLACE_GRILL_BUTTON_TAG,
                    MainGameScene::GRILL_BASE_TAG}) {
        SCOPED_TRACE(tag);
        ASSERT_GT(node(tag)->getLocalZOrder(), men[0]->getLocalZOrder());
        const engine::Rect over = testing_support::worldBox(node(tag));
        for (const auto& [x, y] : word) {
            ASSERT_FALSE(over.containsPoint(engine::Vec2(x + 0.5f, y + 0.5f))) << "hidden at " << x << "," << y;
        }
    }
}

// Each button on a finished tap: the screens it leaves for (disabled at once, so a second tap
// during the slide does nothing) and the dialogs it opens at the modal depth.
template <class T>
engine::Node* firstOf(engine::Node* root) {
    if (!root) return nullptr;
    for (engine::Node* child : root->getChildren()) {
        if (dynamic_cast<T*>(child)) return child;
    }
    return nullptr;
}

struct ButtonCase {
    const char* name;
    const char* frame;
    const char* screen;                     // the scene it leaves for, or ""
    engine::Node* (*dialog)(engine::Node*);  // finds the dialog it opens on the layer
};

void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }

class ButtonTest : public SceneTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, OpensItsScreenOrDialog) {
    const ButtonCase& c = GetParam();
    show();
    harness.advance(1.1);
    engine::ui::Button* button = buttonShowing(scene(), c.frame);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(harness.tap(button));
    if (*c.screen) {
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(playedCount("playEffect", Qel::SoundUtils::EFFECT_OPEN), 1);
        harness.advance(1.0);
        EXPECT_EQ(destinationName(), c.screen);
    } else {
        EXPECT_TRUE(button->isEnabled());
        engine::Node* dialog = c.dialog(scene());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getLocalZOrder(), 110000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ButtonTest,
    ::testing::Values(ButtonCase{"Unlock", "button_nikuman1.png", "UnlockScene", nullptr},
                      ButtonCase{"Collection", "button_zukan1.png", "CollectionScene", nullptr},
                      ButtonCase{"Option", "button_option.png", "OptionScene", nullptr},
                      ButtonCase{"Point", "button_point1.png", "", &firstOf<PurchaseDialog>},
                      ButtonCase{"Man", "button_targetmens.png", "", &firstOf<CollectionMenDialog>},
                      ButtonCase{"TalkHistory", "button_rireki1.png", "", &firstOf<TalkHistoryDialog>}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(SceneTest, TheJourneyAndSurveyButtonsOpenTheirDialogs) {
    show();
    harness.advance(1.1);
    ASSERT_TRUE(harness.tap(node(MainGameScene::JOURNEY_BUTTON_TAG)));
    EXPECT_EQ(nodesOf<MeatJurneyDialog>().size(), 1u);
    EXPECT_EQ(playedCount("playEffect", Qel::SoundUtils::EFFECT_OPEN), 1);
    nodesOf<MeatJurneyDialog>()[0]->removeFromParent();

    // The review was answered: the survey button does nothing until it may be asked again.
    ASSERT_TRUE(harness.tap(node(MainGameScene::SURVEY_BUTTON_TAG)));
    EXPECT_TRUE(nodesOf<ReviewDialog>().empty());
    player()->set_reviewed(0);
    ASSERT_TRUE(harness.tap(node(MainGameScene::SURVEY_BUTTON_TAG)));
    EXPECT_EQ(nodesOf<ReviewDialog>().size(), 1u);
    EXPECT_TRUE(dynamic_cast<engine::ui::Button*>(node(MainGameScene::SURVEY_BUTTON_TAG))->isEnabled());
}

// The exclamation mark shows on the first screen built after the men's information changed
// and goes with a tap on the man button.
TEST_F(SceneTest, TheExclamationMarkShowsOnceAndGoesWithATap) {
    prepare(SCENE_ROWS);
    player()->set_has_updated_men_information(true);  // a run-time flag, raised by the story
    present();
    engine::Node* mens = node(MainGameScene::MENS_BUTTON_TAG);
    ASSERT_NE(mens->getChildByTag(MainGameScene::EXCLAMATION_TAG), nullptr);
    EXPECT_FALSE(player()->get_has_updated_men_information());
    harness.advance(1.1);
    ASSERT_TRUE(harness.tap(mens));
    EXPECT_EQ(mens->getChildByTag(MainGameScene::EXCLAMATION_TAG), nullptr);
}

// A picture missing from the loaded sheets leaves its node out; the screen still works.
TEST_F(SceneTest, MissingPicturesLeaveTheirNodesOut) {
    for (const char* sheet : {"parts_01.plist", "parts_02.plist"}) Qel::ImageUtils::loadSpriteFrames(sheet);
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->removeSpriteFrameByName(TelevisionSprite::FRAME_OFF);
    frames->removeSpriteFrameByName("p_arrow_tutorial1.png");
    frames->removeSpriteFrameByName("niku_001.png");
    prepare(std::string(SCENE_ROWS) + "UPDATE player_state SET next_gush_time = 100000;");
    engine::Director::getInstance()->runWithScene(MainGameScene::createScene());
    harness.frame();
    ASSERT_NE(scene(), nullptr);
    EXPECT_EQ(node(MainGameScene::TELEVISION_TAG), nullptr);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("notice_tutorial_tv");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("notice_tutorial_highlight_power");
    EXPECT_EQ(node(MainGameScene::TUTORIAL_ARROW_TAG), nullptr);
    play(1.1, Harness::FRAME);
    EXPECT_TRUE(meats().empty());  // the meat is on the grill, without a sprite
    EXPECT_EQ(grillRows(), 1);
}

// Leaving stops the model and removes every listener of the screen's event names, also one
// that somebody else registered under such a name.
TEST_F(SceneTest, LeavingStopsPlayAndTakesEveryListenerOfItsNames) {
    show("UPDATE player_state SET next_gush_time = 100000;");
    int heard = 0;
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener(MainGameModel::NOTICE_FEVER_END, [&](engine::EventCustom*) { ++heard; });
    play(0.5, Harness::FRAME);
    ASSERT_EQ(meats().size(), 1u);

    SceneManager::replaceToEnding();
    harness.advance(1.0);
    ASSERT_EQ(scene(), nullptr);
    events->dispatchCustomEvent(MainGameModel::NOTICE_FEVER_END);
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(model()->isDisableMeatTouch());
    EXPECT_TRUE(player()->get_is_pause_gush());
    EXPECT_EQ(Qel::NativeButtonUtils::getInstance().getState(), Qel::NativeButtonUtils::STATE_NONE);
    EXPECT_EQ(playedCount("unloadEffect", MainGameScene::EFFECT_EVOLUTION), 1);
    EXPECT_EQ(playedCount("unloadEffect", MainGameScene::EFFECT_GRILL_CHANGE), 1);
}

}  // namespace
}  // namespace home_tests
