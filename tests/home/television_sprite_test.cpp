// The television: off, lit and blinking, thanks; the first lit offer's tutorial; which taps
// open the video offer; its listeners and sound with the screen.
#include "MainGameScenarioModel.h"
#include "SingleButtonDialog.h"
#include "TelevisionSprite.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

// Puts a television on the layer of a running scene and drives it from outside through model
// calls, custom events and touches, then reads back the frame it shows and the events it sent.
// SetUp() starts the game logic with the television's tutorial not yet done, so the first lighting
// opens the tutorial dialog unless a case calls tutorialDone() beforehand. The timed cases step
// the harness clock to moments between two changes of picture, so they depend on the lengths of
// the blink and of the thanks. The tap table reuses the same fixture with a touch path and an
// expected number of offers.
class TelevisionSpriteTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        build("UPDATE player_state SET tutorial_tv_done = 0;");
        tv = TelevisionSprite::create();
        ASSERT_NE(tv, nullptr);
        tv->setAnchorPoint(engine::Vec2::ANCHOR_TOP_RIGHT);
        tv->setPosition(640, 700);
        layer->addChild(tv, 20000, 9);
        model()->startGameLogic();  // meat touch on; the model's step stays stopped
    }
    // Has to come before the television is lit, because the tutorial opens during
    // enableTelevisionTouch() itself.
    void tutorialDone() { player()->set_tutorial_tv_done(1); }
    // The position is the top right corner (640, 700), so the middle is taken from the bounding
    // box, which already allows for the anchor.
    engine::Vec2 centre() const {
        const engine::Rect box = tv->getBoundingBox();
        return engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    }

    TelevisionSprite* tv = nullptr;
    EventLog log{{MainGameModel::NOTICE_SHOW_VIDEO_ADS_DIALOG, TelevisionSprite::NOTICE_TUTORIAL_HIGHLIGHT_TV,
                  MainGameScenarioModel::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE}};
};

TEST_F(TelevisionSpriteTest, TheFirstLitOfferShowsItsTutorialThenATapOpensTheOffer) {
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_OFF));
    // The sound is loaded ahead when the television is set up;
    // LeavingTheScreenTakesItsListenersAndSound checks the matching unload.
    EXPECT_EQ(soundFiles("preloadEffect"), std::vector<std::string>{"sound/effect/gohan-get.mp3"});

    // No frame runs between this call and the checks below, so the picture, the dialog and the
    // highlight event must all come from the call itself.
    model()->enableTelevisionTouch();
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_LIT));
    auto* tutorial = childOf<SingleButtonDialog>(layer);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getLocalZOrder(), 110000);
    EXPECT_EQ(harness.allLabelTexts(tutorial), std::vector<std::string>{"tv tutorial"});
    EXPECT_EQ(log.events(), std::vector<std::string>{TelevisionSprite::NOTICE_TUTORIAL_HIGHLIGHT_TV});

    // It blinks, lit and off half a second each.
    harness.advance(0.6);
    // At 0.6 s the blink is in its off half (0.5 to 1.0); the next 0.5 s lead to 1.1, inside the
    // second lit half. The 0.1 s margin keeps both checks away from the moment of switching.
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_OFF));
    harness.advance(0.5);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_LIT));

    // A tap on it while the tutorial is up does nothing.
    harness.tapAt(centre());
    EXPECT_EQ(log.count(MainGameModel::NOTICE_SHOW_VIDEO_ADS_DIALOG), 0);

    engine::ui::Button* ok = nullptr;
    // The walk goes on after a match, so the test on ok keeps the first button and ignores later
    // ones.
    tutorial->forEachInDrawingOrder([&ok](engine::Node* n) {
        if (!ok) ok = dynamic_cast<engine::ui::Button*>(n);
    });
    ASSERT_NE(ok, nullptr);
    harness.tap(ok);
    EXPECT_EQ(savedPlayer("tutorial_tv_done"), 1);
    EXPECT_EQ(log.count(MainGameScenarioModel::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE), 1);
    // The lookup waits one frame, so the dialog need not have left the layer during the tap.
    harness.frame();
    EXPECT_EQ(childOf<SingleButtonDialog>(layer), nullptr);

    // The same tap that gave nothing under the tutorial now opens the offer; the count runs from
    // the start of the case, so 1 means this tap alone.
    harness.tapAt(centre());
    EXPECT_EQ(log.count(MainGameModel::NOTICE_SHOW_VIDEO_ADS_DIALOG), 1);
}

// One row of the tap table: the state to set up, the path of the touch, and how many offers it
// must open (0 or 1).
struct TapCase {
    const char* name;
    bool lit, touchOff;
    engine::Vec2 from, to;  // relative to the television's centre
    int offers;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TelevisionTapTest : public TelevisionSpriteTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TelevisionTapTest, OnlyATapEndingOnTheLitTelevisionCounts) {
    const TapCase& c = GetParam();
    tutorialDone();
    if (c.lit) model()->enableTelevisionTouch();
    // SetUp() turned meat touch on, so it is turned off here after the lighting, which leaves a
    // lit television that must still ignore the tap.
    if (c.touchOff) model()->disableMeatTouch();
    // Where the touch ends decides: from (-300, -200) to (0, 0) opens the offer, from (0, 0) to
    // (-300, 0) does not.
    harness.touch({centre() + c.from, centre() + c.to});
    EXPECT_EQ(log.count(MainGameModel::NOTICE_SHOW_VIDEO_ADS_DIALOG), c.offers);
    EXPECT_EQ(childOf<SingleButtonDialog>(layer), nullptr);  // the tutorial was done
}

// The name of each row becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Table, TelevisionTapTest,
    ::testing::Values(TapCase{"OnTheLitTelevision", true, false, {0, 0}, {0, 0}, 1},
                      TapCase{"BeganElsewhereEndedOnIt", true, false, {-300, -200}, {0, 0}, 1},
                      TapCase{"BeganOnItEndedOutside", true, false, {0, 0}, {-300, 0}, 0},
                      TapCase{"NotLit", false, false, {0, 0}, {0, 0}, 0},
                      TapCase{"MeatTouchOff", true, true, {0, 0}, {0, 0}, 0}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(TelevisionSpriteTest, NoTutorialOnTheWayToAJourney) {
    player()->set_is_replacing_to_journey(true);
    model()->enableTelevisionTouch();
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_LIT));
    EXPECT_EQ(childOf<SingleButtonDialog>(layer), nullptr);
    // An empty log shows that the highlight event is held back together with the dialog.
    EXPECT_TRUE(log.events().empty());
    player()->set_is_replacing_to_journey(false);
}

TEST_F(TelevisionSpriteTest, ThanksStopsTheBlinkingAndTurnsOffThreeSecondsLater) {
    tutorialDone();
    model()->enableTelevisionTouch();
    harness.advance(0.3);
    // Sent 0.3 s into the first lit half, while the blink is still running. The checks at 2.9 s
    // and 3.1 s after it enclose the three seconds.
    send(MainGameModel::NOTICE_THANKS_TV);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_THANKS));
    harness.advance(2.9);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_THANKS));
    harness.advance(0.2);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_OFF));
    harness.advance(2.0);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_OFF));
    // Two seconds are two whole blink periods, so the off frame alone could come from a blink that
    // went on; the action count rules that out.
    EXPECT_EQ(tv->getNumberOfRunningActions(), 0u);

    // The next offer lights it again from off.
    send(MainGameModel::NOTICE_ENABLE_TV);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_LIT));
    harness.advance(0.6);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_OFF));
}

TEST_F(TelevisionSpriteTest, LeavingTheScreenTakesItsListenersAndSound) {
    // Leaving the layer drops the parent's reference, and tv is still read afterwards, so the
    // guard keeps it alive.
    engine::RefGuard keep(tv);
    tv->removeFromParentAndCleanup(true);
    EXPECT_EQ(soundFiles("unloadEffect"), std::vector<std::string>{"sound/effect/gohan-get.mp3"});
    send(MainGameModel::NOTICE_ENABLE_TV);
    EXPECT_TRUE(shows(tv, TelevisionSprite::FRAME_OFF));
    // The event sent above tests the lighting listener by its effect; the thanks listener is
    // checked by counting.
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher()->getCustomListenerCount(
                  MainGameModel::NOTICE_THANKS_TV),
              0u);
}

TEST_F(TelevisionSpriteTest, AMissingFrameGivesNoTelevisionAndALogLine) {
    // The television from SetUp() was made while the sheet was loaded, so only the new create()
    // meets the missing frame.
    Qel::ImageUtils::removeSpriteFrames("parts_01.plist");
    EXPECT_EQ(TelevisionSprite::create(), nullptr);
    EXPECT_TRUE(harness.logContains("Invalid spriteFrameName: button_movie3.png"));
}

}  // namespace
}  // namespace home_tests
