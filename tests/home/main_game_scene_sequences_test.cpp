// The home screen's sequences on the virtual clock: the evolution from the taken meat to the
// result dialog and back to play, the fevers, the hand-over to the date, the grill change, a
// man's visit with the rice-balloon share, and the television's golden rice.
#include "scene_support.h"

#include "EvolutionResultDialog.h"
#include "GirlCutInDialog.h"
#include "GirlSprite.h"
#include "InvestRiceDialog.h"
#include "MenSprite.h"
#include "MessageDialog.h"
#include "NativeEntryPoints.h"
#include "RiceSprite.h"
#include "SnsShareDialog.h"
#include "UserWaitingLayer.h"
#include "VideoAdsDialog.h"
#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/NodeAnimation.h"

namespace home_tests {
namespace {

using testing_support::Harness;

// Vitality 10 -> 20 with the first meat moves vitality into rank 2; girl 003 is then the one
// candidate.
const std::string RANK_CHANGES = "UPDATE player_state SET vitality = 10, next_gush_time = 100000;";
const std::string NORMAL_003 = "UPDATE girls SET vitality = 15, intelligence = 0, beauty = 0 WHERE code = '003';";

GirlSprite* girl(MainGameScene* layer) {
    return dynamic_cast<GirlSprite*>(layer->getChildByTag(MainGameScene::GIRL_TAG));
}

TEST_F(SceneTest, EvolutionRunsFromTheTakenMeatToTheResultAndBackToPlay) {
    show(RANK_CHANGES, NORMAL_003);
    play(1.1, Harness::FRAME);  // the building overlay is gone after a second
    ASSERT_EQ(meats().size(), 1u);
    GirlSprite* before = girl(scene());
    ASSERT_EQ(before->getGirl().get_code(), "001");

    ASSERT_TRUE(harness.tap(meats()[0]));
    EXPECT_EQ(model()->getCurrentGirl().get_code(), "003");
    EXPECT_TRUE(scene()->isPaused());
    ASSERT_EQ(nodesOf<MessageDialog>().size(), 1u);
    EXPECT_NE(dynamic_cast<UserWaitingLayer*>(node(MainGameScene::EVOLUTION_WAITING_TAG)), nullptr);
    EXPECT_EQ(playedCount("playEffect", MainGameScene::EFFECT_EVOLUTION), 0);

    // 2.0 s: the message goes, the effects start with their sound, she turns white.
    harness.advance(2.1);
    EXPECT_TRUE(nodesOf<MessageDialog>().empty());
    EXPECT_NE(node(MainGameScene::EVOLUTION_PARTICLE_TAG), nullptr);
    EXPECT_NE(node(MainGameScene::EVOLUTION_GLOW_TAG), nullptr);
    EXPECT_EQ(node(MainGameScene::EVOLUTION_GLOW_TAG)->getLocalZOrder(), 0);
    EXPECT_EQ(playedCount("playEffect", MainGameScene::EFFECT_EVOLUTION), 1);
    EXPECT_NE(before->getClippingNode(), nullptr);

    // 4.8 s: the new girl, transparent, with her name plate; the old one and her silhouette gone.
    harness.advance(2.8);
    GirlSprite* after = girl(scene());
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->getGirl().get_code(), "003");
    EXPECT_LT(after->getOpacity(), 60);
    EXPECT_EQ(nodesOf<GirlSprite>().size(), 1u);
    EXPECT_TRUE(shows(scene()->getNamePlate(), "p_ladyname003.png"));
    EXPECT_NE(after->getClippingNode(), nullptr);

    // Nothing gets through the transparent overlay meanwhile.
    EXPECT_TRUE(harness.tap(node(MainGameScene::JOURNEY_BUTTON_TAG)));
    EXPECT_TRUE(nodesOf<SimpleDialogLayer>().empty());

    // 8.3 s: the result, the overlay gone, the after-sound; she is fully shown, silhouette gone.
    harness.advance(3.3);
    EXPECT_EQ(node(MainGameScene::EVOLUTION_RESULT_DIALOG_TAG), nullptr);
    harness.advance(0.3);
    auto* result = dynamic_cast<EvolutionResultDialog*>(node(MainGameScene::EVOLUTION_RESULT_DIALOG_TAG));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getLocalZOrder(), 110000);
    EXPECT_EQ(node(MainGameScene::EVOLUTION_WAITING_TAG), nullptr);
    EXPECT_EQ(playedCount("playEffect", MainGameScene::EFFECT_EVOLUTION_AFTER), 1);
    EXPECT_EQ(after->getOpacity(), 255);
    EXPECT_EQ(after->getClippingNode(), nullptr);
    EXPECT_EQ(node(MainGameScene::EVOLUTION_PARTICLE_TAG), nullptr);
    EXPECT_EQ(node(MainGameScene::EVOLUTION_GLOW_TAG), nullptr);
    EXPECT_TRUE(scene()->isPaused());
    EXPECT_TRUE(model()->isDisableMeatTouch());

    // Closing it resumes the screen and the model: meats come again.
    ASSERT_TRUE(harness.tap(buttonShowing(result, "button_select001.png")));
    EXPECT_EQ(node(MainGameScene::EVOLUTION_RESULT_DIALOG_TAG), nullptr);
    EXPECT_FALSE(scene()->isPaused());
    EXPECT_FALSE(model()->isDisableMeatTouch());
    player()->set_next_gush_time(now());
    play(2.0, Harness::FRAME);
    ASSERT_EQ(meats().size(), 1u);  // the taken one has faded away, a new one lies there
    EXPECT_FALSE(meats()[0]->isTaken());
    // The new girl hears the model: she has eaten the meat taken before she came.
    EXPECT_FALSE(model()->isTargetExist());
}

// A girl whose pictures are missing: the evolution still ends in its result and play goes on.
TEST_F(SceneTest, AnEvolutionIntoAGirlWithoutPicturesStillEnds) {
    show(RANK_CHANGES + "INSERT INTO girls (code) VALUES ('031');",
         "INSERT INTO girls (code, name, description, rank, vitality, intelligence, beauty, evolution_destination) "
         "VALUES ('031', 'g31', '', 1, 15, 0, 0, '');");
    play(1.1, Harness::FRAME);
    ASSERT_EQ(meats().size(), 1u);
    ASSERT_TRUE(harness.tap(meats()[0]));
    ASSERT_EQ(model()->getCurrentGirl().get_code(), "031");
    harness.advance(5.0);
    EXPECT_EQ(girl(scene()), nullptr);
    auto* result = dynamic_cast<EvolutionResultDialog*>(node(MainGameScene::EVOLUTION_RESULT_DIALOG_TAG));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(node(MainGameScene::EVOLUTION_WAITING_TAG), nullptr);
    ASSERT_TRUE(harness.tap(buttonShowing(result, "button_select001.png")));
    EXPECT_FALSE(scene()->isPaused());
    EXPECT_FALSE(model()->isDisableMeatTouch());
}

struct FeverCase {
    const char* name;
    bool amazing;
};

void PrintTo(const FeverCase& c, std::ostream* os) { *os << c.name; }

class FeverTest : public SceneTest, public ::testing::WithParamInterface<FeverCase> {
protected:
    void startFever() {
        if (GetParam().amazing) {
            model()->touchedOnAmazingRice();
        } else {
            model()->touchedOnRice();
        }
    }
};

TEST_P(FeverTest, IntroThenLoopUntilTheEndRemovesThem) {
    show();
    startFever();
    ASSERT_NE(node(MainGameScene::FEVER_INTRO_TAG), nullptr);
    EXPECT_EQ(node(MainGameScene::FEVER_INTRO_TAG)->getLocalZOrder(), 100000);
    EXPECT_EQ(node(MainGameScene::FEVER_LOOP_TAG), nullptr);
    EXPECT_EQ(played("playBackgroundMusic").back(), MainGameScene::BGM_HOME_FEVER);
    engine::Node* background = node(MainGameScene::AMAZING_FEVER_BG_TAG);
    EXPECT_EQ(background != nullptr, GetParam().amazing);
    if (background) {
        EXPECT_EQ(background->getLocalZOrder(), 0);
    }

    // The intro's last frame (one second) hands over to the looping banner.
    play(1.1, Harness::FRAME);
    EXPECT_EQ(node(MainGameScene::FEVER_INTRO_TAG), nullptr);
    engine::Node* loop = node(MainGameScene::FEVER_LOOP_TAG);
    ASSERT_NE(loop, nullptr);
    auto* timeline = dynamic_cast<engine::ActionTimeline*>(loop->getActionByTag(MainGameScene::FEVER_LOOP_TIMELINE_TAG));
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLoop());

    play(15.0, Harness::FRAME);
    EXPECT_FALSE(model()->doingFever());
    EXPECT_EQ(node(MainGameScene::FEVER_LOOP_TAG), nullptr);
    EXPECT_EQ(node(MainGameScene::AMAZING_FEVER_BG_TAG), nullptr);
    EXPECT_EQ(played("playBackgroundMusic").back(), MainGameScene::BGM_HOME_NORMAL);
}

// A fever that ends while its intro plays leaves nothing behind: the loop never starts.
TEST_P(FeverTest, AnEndDuringTheIntroLeavesNoAnimation) {
    show();
    startFever();
    play(0.5, Harness::FRAME);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(MainGameModel::NOTICE_FEVER_END);
    play(1.5, Harness::FRAME);
    for (int tag : {MainGameScene::FEVER_INTRO_TAG, MainGameScene::FEVER_LOOP_TAG, MainGameScene::AMAZING_FEVER_BG_TAG}) {
        EXPECT_EQ(node(tag), nullptr) << tag;
    }
    EXPECT_EQ(played("playBackgroundMusic").back(), MainGameScene::BGM_HOME_NORMAL);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FeverTest, ::testing::Values(FeverCase{"Rice", false}, FeverCase{"GoldenRice", true}),
                         [](const ::testing::TestParamInfo<FeverCase>& info) { return std::string(info.param.name); });

// An evolution pauses the fever banner on its first frame; the result's closing plays it again.
TEST_F(SceneTest, AnEvolutionHoldsTheFeverBannerAndTheCookingUntilItEnds) {
    show("UPDATE player_state SET vitality = 10; INSERT INTO deployed_meats VALUES (1, '001', 0.3, 0.3), (2, '001', "
         "0.7, 0.7);",
         NORMAL_003);
    play(1.1, Harness::FRAME);
    model()->touchedOnRice();
    play(1.1, Harness::FRAME);
    ASSERT_GE(meats().size(), 2u);
    MeatSprite* lying = meats()[0];
    ASSERT_TRUE(harness.tap(meats()[1]));
    auto* timeline = dynamic_cast<engine::ActionTimeline*>(
        node(MainGameScene::FEVER_LOOP_TAG)->getActionByTag(MainGameScene::FEVER_LOOP_TIMELINE_TAG));
    ASSERT_NE(timeline, nullptr);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 0);
    EXPECT_TRUE(lying->isPaused());
    harness.advance(9.0);
    EXPECT_EQ(lying->get_deployed_meat()->get_cook_state(), 0);  // roasting waits too

    ASSERT_TRUE(harness.tap(buttonShowing(node(MainGameScene::EVOLUTION_RESULT_DIALOG_TAG), "button_select001.png")));
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_FALSE(lying->isPaused());
}

TEST_F(SceneTest, ABattleHandsOverToTheDate4Point5SecondsLater) {
    show("UPDATE player_state SET women_power = 115, vitality = 20, next_gush_time = 100000;");
    play(1.1, Harness::FRAME);
    ASSERT_EQ(meats().size(), 1u);
    GirlSprite* her = girl(scene());
    const float startX = her->getPositionX();
    ASSERT_TRUE(harness.tap(meats()[0]));
    ASSERT_EQ(nodesOf<GirlCutInDialog>().size(), 1u);
    GirlCutInDialog* cutIn = nodesOf<GirlCutInDialog>()[0];
    EXPECT_EQ(cutIn->getLocalZOrder(), 110000);
    EXPECT_TRUE(model()->isDisableMeatTouch());

    harness.advance(2.9);
    EXPECT_TRUE(cutIn->isVisible());
    EXPECT_FLOAT_EQ(her->getPositionX(), startX);
    harness.advance(0.2);
    ASSERT_EQ(nodesOf<GirlCutInDialog>().size(), 1u);  // hidden, not removed
    EXPECT_FALSE(cutIn->isVisible());
    harness.advance(1.2);
    EXPECT_EQ(destinationName(), "MainGameScene");
    EXPECT_GT(her->getPositionX(), startX + 0.7f * scene()->getContentSize().width);
    harness.advance(0.3);
    EXPECT_EQ(destinationName(), "DatingScene");
    EXPECT_TRUE(meats().empty() || meats()[0]->isTaken());
}

TEST_F(SceneTest, TheGrillChangeEmptiesTheNetAndSlidesItOutAndBack) {
    show("INSERT INTO deployed_meats VALUES (1, '001', 0.5, 0.5), (2, '001', 0.3, 0.3);");
    EventLog log({MainGameModel::NOTICE_REPLACE_GRILL});
    harness.advance(1.1);
    ASSERT_EQ(meats().size(), 2u);
    engine::Node* net = scene()->getNet();
    const engine::Vec2 home = net->getPosition();
    engine::Node* button = node(MainGameScene::REPLACE_GRILL_BUTTON_TAG);

    ASSERT_TRUE(harness.tap(button));
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REPLACE_GRILL), 1);
    EXPECT_TRUE(meats().empty());
    EXPECT_EQ(grillRows(), 0);
    EXPECT_EQ(playedCount("playEffect", MainGameScene::EFFECT_GRILL_CHANGE), 1);
    harness.advance(0.2);
    ASSERT_TRUE(harness.tap(button));  // still changing: refused
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REPLACE_GRILL), 1);

    harness.advance(0.25);  // out to the right by 1.5 screen widths over 0.5 s
    EXPECT_GT(net->getPositionX(), home.x + 1.2f * 640);
    EXPECT_EQ(playedCount("playEffect", MainGameScene::EFFECT_GRILL_CHANGE), 1);
    harness.advance(0.1);
    EXPECT_EQ(playedCount("playEffect", MainGameScene::EFFECT_GRILL_CHANGE), 2);  // again as it comes back
    harness.advance(0.5);
    EXPECT_FLOAT_EQ(net->getPositionX(), home.x);
    EXPECT_FLOAT_EQ(net->getPositionY(), home.y);
    ASSERT_TRUE(harness.tap(button));
    EXPECT_EQ(log.count(MainGameModel::NOTICE_REPLACE_GRILL), 2);
}

TEST_F(SceneTest, AManVisitsAndTheRiceBalloonSharesTheTwoShot) {
    show("UPDATE player_state SET next_visit_men_time = 0;");
    EventLog visits({MainGameModel::NOTICE_VISIT_MEN});
    for (int i = 0; i < 30 * 25 && visits.events().empty(); ++i) play(Harness::FRAME, Harness::FRAME);
    ASSERT_EQ(visits.events().size(), 1u);
    const int64_t visitedAt = now();
    ASSERT_EQ(nodesOf<MenSprite>().size(), 1u);
    MenSprite* man = nodesOf<MenSprite>()[0];
    GirlSprite* her = girl(scene());
    const float besideHer = her->getPositionX() + her->getContentSize().width / 2;
    EXPECT_EQ(man->getLocalZOrder(), 20000);
    EXPECT_FLOAT_EQ(man->getScale(), her->getScale());
    EXPECT_LT(man->getPositionX(), 0);
    EXPECT_EQ(her->getChildByTag(GirlSprite::BALLOON_TAG), nullptr);

    harness.advance(1.05);
    EXPECT_FLOAT_EQ(man->getPositionX(), besideHer);
    ASSERT_NE(her->getChildByTag(GirlSprite::BALLOON_TAG), nullptr);
    engine::Node* balloon = her->getChildByTag(GirlSprite::BALLOON_BUTTON_TAG);
    ASSERT_NE(balloon, nullptr);

    // The tap photographs the screen (without the camera and grill-change buttons), flashes
    // and opens the share dialog; the man is not due again for an hour.
    ASSERT_TRUE(harness.tap(balloon));
    EXPECT_FALSE(node(MainGameScene::CAMERA_BUTTON_TAG)->isVisible());
    harness.frame();
    EXPECT_EQ(harness.backend().capture().requests().size(), 1u);
    EXPECT_TRUE(node(MainGameScene::CAMERA_BUTTON_TAG)->isVisible());
    EXPECT_TRUE(node(MainGameScene::REPLACE_GRILL_BUTTON_TAG)->isVisible());
    harness.advance(0.5);
    EXPECT_EQ(nodesOf<SnsShareDialog>().size(), 1u);
    EXPECT_EQ(savedPlayer("next_visit_men_time"), visitedAt + 3600);

    // 3.5 s after he came in the balloon goes and he walks out, then leaves the screen.
    harness.advance(2.1);
    EXPECT_EQ(her->getChildByTag(GirlSprite::BALLOON_TAG), nullptr);
    EXPECT_EQ(her->getChildByTag(GirlSprite::BALLOON_BUTTON_TAG), nullptr);
    harness.advance(0.6);
    EXPECT_TRUE(nodesOf<MenSprite>().empty());
}

// The lit television's offer, a video watched to the end through the host's entry point, the
// present, and the golden rice's fever in which every meat pays 10 points.
TEST_F(SceneTest, TheTelevisionsGoldenRiceMakesEveryMeatPayTenPoints) {
    show("UPDATE player_state SET recover_life_time = " + std::to_string(START_TIME + 3 * 3600) +
         ", display_ads_dialog_time = 0, tutorial_tv_done = 1, vitality = 20, virtual_money = 5;");
    play(1.1, Harness::FRAME);
    ASSERT_TRUE(model()->isTelevisionTouchEnabled());
    ASSERT_TRUE(harness.tap(node(MainGameScene::TELEVISION_TAG)));
    ASSERT_EQ(nodesOf<VideoAdsDialog>().size(), 1u);
    VideoAdsDialog* offer = nodesOf<VideoAdsDialog>()[0];
    ASSERT_TRUE(harness.tap(buttonShowing(offer, "button_select001.png")));
    EXPECT_EQ(harness.hostCalls("playVideoAds").size(), 1u);

    NativeEntryPoints::videoAdsFinished();
    harness.advance(0.2);
    EXPECT_TRUE(nodesOf<VideoAdsDialog>().empty());
    ASSERT_EQ(nodesOf<InvestRiceDialog>().size(), 1u);
    ASSERT_TRUE(harness.tap(buttonShowing(nodesOf<InvestRiceDialog>()[0], "button_select001.png")));
    EXPECT_TRUE(nodesOf<InvestRiceDialog>().empty());
    auto* rice = dynamic_cast<RiceSprite*>(node(MainGameScene::AMAZING_RICE_TAG));
    ASSERT_NE(rice, nullptr);
    EXPECT_EQ(rice->getRiceType(), RiceSprite::AMAZING);
    EXPECT_EQ(rice->getLocalZOrder(), 100000);

    harness.advance(2.0);  // it drifts in from beyond the right edge, clear of the camera button
    ASSERT_TRUE(harness.tap(rice));
    ASSERT_TRUE(model()->doingAmazingFever());
    EXPECT_NE(node(MainGameScene::AMAZING_FEVER_BG_TAG), nullptr);
    play(2.05, Harness::FRAME);
    ASSERT_GE(meats().size(), 2u);
    ASSERT_TRUE(harness.tap(meats()[0]));
    ASSERT_TRUE(harness.tap(meats()[1]));
    EXPECT_EQ(savedPlayer("virtual_money"), 25);
    harness.advance(1.0);  // the points icons have arrived
    EXPECT_EQ(scene()->getMoneyLabel()->getString(), "25");
}

}  // namespace
}  // namespace home_tests
