// The girl sprite: every move request of the home model answered exactly once (declined,
// waiting, walk, a walk cut short by eating), the eating frames at the model's pace, sweat,
// the white silhouette, the rice balloon's two-shot, and her sheet across evolutions.
#include "CameraButton.h"
#include "GirlSprite.h"
#include "MeatSprite.h"
#include "SnsShareDialog.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

const engine::Vec2 STANDING(320, 300);

std::string frameOf(const std::string& code, int picture) {
    return "chr_lady" + code + "_" + std::to_string(picture) + ".png";
}

class GirlSpriteTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        build();
        Girl("001").loadSpriteFrame();
        girl = GirlSprite::create();
        ASSERT_NE(girl, nullptr);
        girl->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
        girl->setPosition(STANDING);
        layer->addChild(girl, 30000, 18);
        // The model runs, but only when a case steps it (it is not on the scheduler).
        model()->resume();
    }

    // Whether the model counts its stand-still time again, that is whether the girl has
    // answered its last move request: two long model steps then bring the next request
    // (which goes to nobody, so the model waits for an answer again). The girl hears
    // nothing meanwhile.
    bool answered() {
        girl->removeEventListner();
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        int requests = 0;
        for (const std::string* name : {&MainGameModel::NOTICE_MOVE_GIRL_MID, &MainGameModel::NOTICE_MOVE_GIRL_LEFT,
                                        &MainGameModel::NOTICE_MOVE_GIRL_RIGHT}) {
            events->addCustomEventListener(*name, [&requests](engine::EventCustom*) { ++requests; });
        }
        model()->update(10.0f);
        model()->update(10.0f);
        for (const std::string* name : {&MainGameModel::NOTICE_MOVE_GIRL_MID, &MainGameModel::NOTICE_MOVE_GIRL_LEFT,
                                        &MainGameModel::NOTICE_MOVE_GIRL_RIGHT}) {
            events->removeCustomEventListeners(*name);
        }
        girl->addEventListner();
        return requests > 0;
    }

    // The pictures she showed from the next frame on, one entry per change, over that many
    // seconds, with the frame of each change.
    std::vector<std::string> picturesOver(double seconds, std::vector<int>* changeFrames = nullptr) {
        std::vector<std::string> shown;
        const int frames = static_cast<int>(seconds * 30 + 0.5);
        for (int i = 1; i <= frames; ++i) {
            harness.frame();
            for (int picture = 1; picture <= 4; ++picture) {
                if (!shows(girl, frameOf("001", picture))) continue;
                const std::string name = frameOf("001", picture);
                if (shown.empty() || shown.back() != name) {
                    shown.push_back(name);
                    if (changeFrames) changeFrames->push_back(i);
                }
            }
        }
        return shown;
    }

    GirlSprite* girl = nullptr;
};

struct MoveCase {
    const char* name;
    bool eating;              // she is eating when the request comes
    const std::string* move;  // the request
    double cutByEatingAt;     // a meal starts this long after the request (< 0: none)
    double notYetAt;          // still unanswered this long after the request (< 0: answered at once)
    double answeredBy;
    GirlSprite::GirlPosition place;
    float minX, maxX;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class GirlMoveTest : public GirlSpriteTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GirlMoveTest, EveryRequestIsAnsweredExactlyOnce) {
    const MoveCase& c = GetParam();
    ASSERT_TRUE(answered());  // the model now waits for the girl
    if (c.eating) send(MainGameModel::NOTICE_TAKING_IN_MEAT);

    send(*c.move);
    double t = 0;
    if (c.notYetAt >= 0) {
        harness.advance(c.notYetAt);
        t = c.notYetAt;
        EXPECT_FALSE(answered());
    }
    if (c.cutByEatingAt >= 0) {
        harness.advance(c.cutByEatingAt - t);
        t = c.cutByEatingAt;
        send(MainGameModel::NOTICE_TAKING_IN_MEAT);
    } else {
        harness.advance(c.answeredBy - t);
    }
    EXPECT_TRUE(answered());
    EXPECT_EQ(girl->getGirlPosition(), c.place);
    const float x = girl->getPositionX();
    EXPECT_GE(x, c.minX);
    EXPECT_LE(x, c.maxX);
    EXPECT_EQ(girl->getPositionY(), STANDING.y);

    // Whatever she does next (the rest of a meal, a walk's end that never comes), no second
    // answer follows; she stays where she is.
    harness.advance(2.0);
    EXPECT_FALSE(answered());
    EXPECT_EQ(girl->getPositionX(), x);
    EXPECT_EQ(girl->getNumberOfRunningActions(), 0u);
}

// The parent is 640 wide: the middle is at 320, the sides 32 either way.
INSTANTIATE_TEST_SUITE_P(
    Table, GirlMoveTest,
    ::testing::Values(MoveCase{"DeclinedWhileEating", true, &MainGameModel::NOTICE_MOVE_GIRL_LEFT, -1, -1, 0,
                               GirlSprite::MIDDLE, 320, 320},
                      MoveCase{"WaitingInPlace", false, &MainGameModel::NOTICE_MOVE_GIRL_MID, -1, 0.35, 0.45,
                               GirlSprite::MIDDLE, 320, 320},
                      MoveCase{"WalkLeft", false, &MainGameModel::NOTICE_MOVE_GIRL_LEFT, -1, 0.45, 0.55,
                               GirlSprite::LEFT, 288, 288},
                      MoveCase{"WalkRight", false, &MainGameModel::NOTICE_MOVE_GIRL_RIGHT, -1, 0.45, 0.55,
                               GirlSprite::RIGHT, 352, 352},
                      MoveCase{"EatingCutsAWalk", false, &MainGameModel::NOTICE_MOVE_GIRL_RIGHT, 0.3, 0.2, 0,
                               GirlSprite::RIGHT, 320.5f, 351.5f}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(GirlSpriteTest, WaitingShowsHerSecondPoseThenStandsAgain) {
    send(MainGameModel::NOTICE_MOVE_GIRL_MID);
    EXPECT_EQ(picturesOver(0.6), (std::vector<std::string>{frameOf("001", 2), frameOf("001", 1)}));
}

struct EatingCase {
    const char* name;
    int waiting;   // meats taken before she starts
    int perFrame;  // frames of 1/30 s each picture shows
};

void PrintTo(const EatingCase& c, std::ostream* os) { *os << c.name; }

class GirlEatingTest : public GirlSpriteTest, public ::testing::WithParamInterface<EatingCase> {};

TEST_P(GirlEatingTest, PicturesThreeFourTwoOneAtTheModelsPace) {
    const EatingCase& c = GetParam();
    for (int i = 0; i < c.waiting; ++i) {
        DeployedMeat deployed;
        deployed.set_code("020");
        model()->prey(Meat("020"), deployed);
    }
    model()->update(0.0f);  // the eating queue: one meal starts

    std::vector<int> changes;
    const std::vector<std::string> shown = picturesOver(1.0, &changes);
    EXPECT_EQ(shown, (std::vector<std::string>{frameOf("001", 3), frameOf("001", 4), frameOf("001", 2),
                                               frameOf("001", 1)}));
    ASSERT_EQ(changes.size(), 4u);
    for (size_t i = 1; i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i] - changes[0], static_cast<int>(i) * c.perFrame, 1) << i;
    }
    EXPECT_EQ(soundFiles("playEffect"), std::vector<std::string>{"sound/effect/taberu.mp3"});
    // One meal told back to the model: the queue is one shorter.
    EXPECT_EQ(model()->isTargetExist(), c.waiting > 1);
    EXPECT_TRUE(model()->canTakingInTarget() == (c.waiting > 1));
}

INSTANTIATE_TEST_SUITE_P(Table, GirlEatingTest,
                         ::testing::Values(EatingCase{"OneMeatWaits", 1, 6}, EatingCase{"TwoMeatsWait", 2, 3}),
                         [](const ::testing::TestParamInfo<EatingCase>& info) { return std::string(info.param.name); });

TEST_F(GirlSpriteTest, ABurntMeatShowsSweatBesideHerForPointEightSeconds) {
    send(MeatSprite::NOTICE_GIRL_SWEATING);
    engine::Node* sweat = nullptr;
    for (engine::Node* child : layer->getChildren()) {
        if (shows(child, "p_ase1.png")) sweat = child;
    }
    ASSERT_NE(sweat, nullptr);
    EXPECT_FLOAT_EQ(sweat->getPositionX(), 320 + 320 * 0.42f);
    EXPECT_FLOAT_EQ(sweat->getPositionY(), 300 + 480 * 0.7f);
    EXPECT_EQ(sweat->getLocalZOrder(), 30000);
    engine::RefGuard keep(sweat);
    harness.advance(0.3);
    EXPECT_TRUE(shows(sweat, "p_ase2.png"));
    harness.advance(0.4);
    EXPECT_EQ(sweat->getParent(), layer);
    harness.advance(0.2);
    EXPECT_EQ(sweat->getParent(), nullptr);
}

TEST_F(GirlSpriteTest, WhiteSilhouetteOfHerOutlineJustBelowHer) {
    girl->setScale(0.8f);
    girl->clippingWhite();
    auto* clipping = childOf<engine::ClippingNode>(layer);
    ASSERT_NE(clipping, nullptr);
    EXPECT_EQ(girl->getClippingNode(), clipping);
    EXPECT_EQ(clipping->getLocalZOrder(), 29999);
    EXPECT_FLOAT_EQ(clipping->getAlphaThreshold(), 0.01f);
    EXPECT_EQ(clipping->getPosition(), STANDING);
    EXPECT_FLOAT_EQ(clipping->getScale(), 0.8f);
    EXPECT_TRUE(shows(clipping->getStencil(), frameOf("001", 1)));
    EXPECT_EQ(clipping->getStencil()->getAnchorPoint(), engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    auto* white = childOf<engine::DrawNode>(clipping);
    ASSERT_NE(white, nullptr);
    ASSERT_EQ(white->getShapes().size(), 1u);
    EXPECT_EQ(white->getShapes()[0].color, engine::Color4F::WHITE);

    girl->removeClippingNode();
    EXPECT_EQ(childOf<engine::ClippingNode>(layer), nullptr);
    EXPECT_EQ(girl->getClippingNode(), nullptr);
    girl->removeClippingNode();  // a second call is harmless
}

class RiceBalloonTest : public GirlSpriteTest {
protected:
    void SetUp() override {
        GirlSpriteTest::SetUp();
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string* name :
             {&CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE, &CameraButton::NOTICE_SCREEN_CAPTURE_AFTER}) {
            events->addCustomEventListener(*name,
                                           [this, name](engine::EventCustom*) { captureEvents.push_back(*name); });
        }
        girl->addRiceBalloon();
    }
    SnsShareDialog* waitForDialog() {
        for (int i = 0; i < 60 && !childOf<SnsShareDialog>(layer); ++i) harness.frame();
        return childOf<SnsShareDialog>(layer);
    }
    std::vector<std::string> captureEvents;
};

TEST_F(RiceBalloonTest, ATapPhotographsOnceFlashesAndOpensTheTwoShotShare) {
    auto* button = dynamic_cast<engine::ui::Button*>(girl->getChildByTag(GirlSprite::BALLOON_BUTTON_TAG));
    engine::Node* balloon = girl->getChildByTag(GirlSprite::BALLOON_TAG);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(balloon->getAnchorPoint(), engine::Vec2::ANCHOR_TOP_RIGHT);
    EXPECT_EQ(balloon->getPosition(), engine::Vec2(160, 480));
    harness.advance(0.6);
    EXPECT_TRUE(shows(balloon, "p_sharerice02.png"));
    harness.advance(0.5);
    EXPECT_TRUE(shows(balloon, "p_sharerice01.png"));

    harness.tap(button);
    harness.tap(button);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(captureEvents, std::vector<std::string>{CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE});

    SnsShareDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 110000);
    EXPECT_EQ(harness.backend().capture().requests().size(), 1u);
    EXPECT_EQ(captureEvents, (std::vector<std::string>{CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE,
                                                       CameraButton::NOTICE_SCREEN_CAPTURE_AFTER}));
    EXPECT_EQ(soundFiles("playEffect"), std::vector<std::string>{"sound/effect/camera-shutter.mp3"});
    const std::vector<std::string> texts = harness.allLabelTexts(dialog);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "two shot"), texts.end());
    // The next visit is an hour away.
    EXPECT_EQ(savedPlayer("next_visit_men_time"), now() + 3600);
}

TEST_F(RiceBalloonTest, AFailedCaptureShowsTheErrorAndKeepsTheVisitDue) {
    harness.backend().capture().setFailing(true);
    const int64_t nextVisit = savedPlayer("next_visit_men_time");
    harness.tap(girl->getChildByTag(GirlSprite::BALLOON_BUTTON_TAG));
    harness.advance(1.0);
    EXPECT_EQ(childOf<SnsShareDialog>(layer), nullptr);
    ASSERT_EQ(harness.messageBoxes().size(), 1u);
    EXPECT_EQ(harness.messageBoxes()[0].msg, "no capture");
    EXPECT_EQ(harness.messageBoxes()[0].title, "Error");
    EXPECT_EQ(captureEvents.back(), CameraButton::NOTICE_SCREEN_CAPTURE_AFTER);
    EXPECT_EQ(savedPlayer("next_visit_men_time"), nextVisit);
    EXPECT_FALSE(girl->getChildByTag(GirlSprite::BALLOON_TAG)->isVisible());

    girl->removeRiceBalloon();
    EXPECT_EQ(girl->getChildrenCount(), 0u);
}

TEST_F(GirlSpriteTest, AfterAnEvolutionTheNewSheetIsLoadedAndTheOldOneReleased) {
    auto* cache = engine::SpriteFrameCache::getInstance();
    model()->evolve(Girl("002"));
    ASSERT_EQ(cache->getSpriteFrameByName(frameOf("002", 1)), nullptr);
    GirlSprite* next = GirlSprite::create();
    ASSERT_NE(next, nullptr);
    layer->addChild(next, 30000);
    EXPECT_TRUE(shows(next, frameOf("002", 1)));
    EXPECT_EQ(next->getGirl().get_code(), "002");

    // The old sprite goes: the sheet of the girl it showed leaves the cache.
    girl->removeFromParentAndCleanup(true);
    harness.frame();
    EXPECT_EQ(cache->getSpriteFrameByName(frameOf("001", 1)), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName(frameOf("002", 1)), nullptr);
}

TEST_F(GirlSpriteTest, AMissingStandingFrameGivesNoSpriteAndALogLine) {
    EntityManager::getInstance().get_girl()->set_code("099");
    EXPECT_EQ(GirlSprite::create(), nullptr);
    EXPECT_TRUE(harness.logContains("Invalid spriteFrameName: chr_lady099_1.png"));
    EntityManager::getInstance().get_girl()->set_code("001");
}

}  // namespace
}  // namespace home_tests
