// The rice sprite: the 5 s crossing with its bob, a tap that begins on it (in and out of a
// fever), a slide that does not take it, no take while meat touch is off, its sound kept
// playing as it goes; and the man's sprite.
#include "MenSprite.h"
#include "RiceSprite.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

class RiceSpriteTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        build();
        model()->startGameLogic();  // meat touch on; the model's step stays stopped
    }
    // As the home screen sends it: just beyond the right edge, at mid-height.
    RiceSprite* sendRice(RiceSprite::RiceType type) {
        RiceSprite* rice = RiceSprite::create(type);
        EXPECT_NE(rice, nullptr);
        const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
        rice->setPosition(visible.width + rice->getContentSize().width, visible.height / 2);
        layer->addChild(rice, 100000, type == RiceSprite::AMAZING ? 27 : 26);
        return rice;
    }
    const std::vector<std::string> feverEvents = {MainGameModel::NOTICE_FEVER_START,
                                                  MainGameModel::NOTICE_AMAZING_FEVER_START};
};

TEST_F(RiceSpriteTest, CrossesTheScreenInFiveSecondsBobbingThenIsLost) {
    RiceSprite* rice = sendRice(RiceSprite::NORMAL);
    EXPECT_TRUE(shows(rice, "p_rice.png"));
    engine::RefGuard keep(rice);
    const engine::Vec2 start = rice->getPosition();  // (750, 480)
    const float distance = 640 + 2 * rice->getContentSize().width;

    harness.advance(0.5);  // the top of the first bob
    EXPECT_NEAR(rice->getPositionY(), start.y + 50, 1.0);
    EXPECT_NEAR(rice->getPositionX(), start.x - distance / 10, 1.0);
    harness.advance(2.0);  // half-way, at the top of the third bob
    EXPECT_NEAR(rice->getPositionX(), start.x - distance / 2, 1.0);
    EXPECT_NEAR(rice->getPositionY(), start.y + 50, 1.0);
    harness.advance(2.4);
    EXPECT_EQ(rice->getParent(), layer);
    harness.advance(0.1);
    EXPECT_EQ(rice->getParent(), nullptr);
    EXPECT_NEAR(rice->getPositionX(), start.x - distance, 1.0);  // beyond the left edge
    EXPECT_NEAR(rice->getPositionY(), start.y, 1.0);
}

struct RiceTapCase {
    const char* name;
    RiceSprite::RiceType type;
    int feverBefore;  // 0 none, 1 fever
    std::vector<std::string> events;
    bool fever, amazing;
};

void PrintTo(const RiceTapCase& c, std::ostream* os) { *os << c.name; }

class RiceTapTest : public RiceSpriteTest, public ::testing::WithParamInterface<RiceTapCase> {};

TEST_P(RiceTapTest, ATapStartsAFeverOnlyOutsideOneAndTheRiceGoesWithItsSound) {
    const RiceTapCase& c = GetParam();
    if (c.feverBefore == 1) model()->touchedOnRice();
    RiceSprite* rice = sendRice(c.type);
    engine::RefGuard keep(rice);
    harness.advance(1.0);
    EventLog log(feverEvents);

    harness.tap(rice);
    harness.tap(rice);

    EXPECT_EQ(log.events(), c.events);
    EXPECT_EQ(model()->doingFever(), c.fever);
    EXPECT_EQ(model()->doingAmazingFever(), c.amazing);
    EXPECT_EQ(rice->getParent(), nullptr);
    EXPECT_EQ(rice->getNumberOfRunningActions(), 0u);
    // The sound plays on after the rice has gone: nothing unloads it.
    harness.frame();
    const auto plays = harness.backend().audio().callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "sound/effect/gohan-get.mp3");
    EXPECT_TRUE(harness.backend().audio().isEffectPlaying(plays[0].id));
    EXPECT_TRUE(harness.backend().audio().callsOf("unloadEffect").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RiceTapTest,
    ::testing::Values(
        RiceTapCase{"RiceStartsAFever", RiceSprite::NORMAL, 0, {MainGameModel::NOTICE_FEVER_START}, true, false},
        RiceTapCase{"GoldenRiceStartsTheAmazingFever", RiceSprite::AMAZING, 0,
                    {MainGameModel::NOTICE_AMAZING_FEVER_START}, true, true},
        RiceTapCase{"RiceInAFeverIsSpent", RiceSprite::NORMAL, 1, {}, true, false},
        RiceTapCase{"GoldenRiceInAFeverIsSpent", RiceSprite::AMAZING, 1, {}, true, false}),
    [](const ::testing::TestParamInfo<RiceTapCase>& info) { return std::string(info.param.name); });

TEST_F(RiceSpriteTest, ASlideOntoTheRiceDoesNotTakeIt) {
    RiceSprite* rice = sendRice(RiceSprite::NORMAL);
    harness.advance(1.0);
    EventLog log(feverEvents);
    const engine::Vec2 centre = rice->getPosition();
    harness.touch({centre + engine::Vec2(0, 200), centre + engine::Vec2(0, 100), centre});
    EXPECT_EQ(rice->getParent(), layer);
    EXPECT_TRUE(log.events().empty());
    EXPECT_FALSE(model()->doingFever());
}

TEST_F(RiceSpriteTest, WhileMeatTouchIsOffTheRiceStaysAndDrifts) {
    RiceSprite* rice = sendRice(RiceSprite::AMAZING);
    harness.advance(1.0);
    model()->disableMeatTouch();
    const float x = rice->getPositionX();
    harness.tap(rice);
    EXPECT_EQ(rice->getParent(), layer);
    EXPECT_FALSE(model()->doingFever());
    harness.advance(0.5);
    EXPECT_LT(rice->getPositionX(), x);

    // Touch back on: a new tap takes it.
    model()->enableMeatTouch();
    harness.tap(rice);
    EXPECT_TRUE(model()->doingAmazingFever());
}

TEST_F(RiceSpriteTest, MissingFramesGiveNoSpriteAndALogLine) {
    Qel::ImageUtils::removeSpriteFrames("meat_01.plist");
    EXPECT_EQ(RiceSprite::create(RiceSprite::AMAZING), nullptr);
    EXPECT_TRUE(harness.logContains("Invalid spriteFrameName: p_rice2.png"));

    runContent("UPDATE stages SET mens_code = '099';");
    model()->init();
    EXPECT_EQ(MenSprite::create(), nullptr);
    EXPECT_TRUE(harness.logContains("Invalid spriteFrameName: chr_boy099_1.png"));
}

TEST_F(RiceSpriteTest, TheManIsTheStagesManFromTheBootSheet) {
    MenSprite* man = MenSprite::create();
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->getMen().get_code(), "001");
    EXPECT_EQ(man->getMen().get_job(), "job");
    EXPECT_TRUE(shows(man, "chr_boy001_1.png"));
}

}  // namespace
}  // namespace home_tests
