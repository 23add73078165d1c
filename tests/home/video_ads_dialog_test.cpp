// The television's video offer: watch, the host's outcome through its entry points (finished,
// failed, someone else's video), decline and close; then the present it leads to.
#include "AdsUtils.h"
#include "InvestRiceDialog.h"
#include "NativeEntryPoints.h"
#include "SoundUtils.h"
#include "VideoAdsDialog.h"
#include "sprites_support.h"

namespace home_tests {
namespace {

// Plays the part of the host for the video offer: a case taps a button, calls the native entry
// points by hand, and runs the clock on to see what the dialog does. Tapping watch must come
// before the entry points for their outcome to count, and that outcome reaches the game on later
// frames, not inside the call. SetUp() starts music with sound on, so pausing and resuming can be
// observed. The log's callback also notes whether the dialog was still on its layer when the
// completion was sent. Cases that read the dialog after it closes hold a reference to it.
class VideoAdsDialogTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        build("UPDATE player_state SET sound_on = 1;");
        model()->startGameLogic();
        Qel::SoundUtils::getInstance().playBackgroundMusic("home_normal.mp3");
        dialog = VideoAdsDialog::create();
        ASSERT_NE(dialog, nullptr);
        layer->addChild(dialog, 110000);
        harness.frame();
    }
    // This and the next two search the current dialog anew on each call and give null when no
    // button shows the picture.
    engine::ui::Button* watch() { return buttonShowing(dialog, "button_select001.png"); }
    engine::ui::Button* decline() { return buttonShowing(dialog, "button_select002.png"); }
    engine::ui::Button* closer() { return buttonShowing(dialog, "button_cancel1.png"); }
    bool musicPaused() { return harness.backend().audio().isMusicPaused(); }

    VideoAdsDialog* dialog = nullptr;
    // Whether the dialog was still open when the completion went out.
    bool openAtComplete = false;
    // The callback reads dialog at the moment of the event. By the time a case looks, the dialog
    // has closed, so the order of completion and closing can only be caught here.
    EventLog log{{VideoAdsDialog::NOTICE_VIDEO_ADS_COMPLETE, MainGameModel::NOTICE_ADD_AMAZING_RICE,
                  MainGameModel::NOTICE_THANKS_TV},
                 [this](const std::string& name) {
                     if (name == VideoAdsDialog::NOTICE_VIDEO_ADS_COMPLETE) {
                         openAtComplete = dialog->getParent() != nullptr;
                     }
                 }};
};

TEST_F(VideoAdsDialogTest, OfferLayout) {
    EXPECT_EQ(harness.allLabelTexts(dialog), std::vector<std::string>{VideoAdsDialog::MESSAGE});
    const engine::Size panel = dialog->getPanel()->getContentSize();
    // Stops the case before a missing button is dereferenced below.
    ASSERT_TRUE(watch() && decline() && closer());
    // Places are fractions of the panel: on a panel of 400 x 200, watch would sit at (100, 40),
    // decline at (300, 40) and the closer at (380, 190).
    EXPECT_EQ(watch()->getPosition(), engine::Vec2(panel.width * 0.25f, panel.height * 0.2f));
    EXPECT_EQ(decline()->getPosition(), engine::Vec2(panel.width * 0.75f, panel.height * 0.2f));
    EXPECT_EQ(closer()->getPosition(), engine::Vec2(panel.width * 0.95f, panel.height * 0.95f));
}

TEST_F(VideoAdsDialogTest, AWatchedVideoSendsItsCompletionThenCloses) {
    engine::RefGuard keep(dialog);
    harness.tap(watch());
    // The disabled button keeps a second tap from asking the host for another video while the
    // dialog waits.
    EXPECT_FALSE(watch()->isEnabled());
    EXPECT_EQ(harness.hostCalls("playVideoAds").size(), 1u);
    EXPECT_EQ(dialog->getParent(), layer);

    NativeEntryPoints::videoAdsStarted();
    EXPECT_TRUE(musicPaused());
    NativeEntryPoints::videoAdsFinished();
    EXPECT_FALSE(musicPaused());
    // The music resumes within the entry point, but the completion is still held back; it goes out
    // as the clock runs on.
    EXPECT_TRUE(log.events().empty());
    harness.advance(0.1);
    EXPECT_EQ(log.events(), std::vector<std::string>{VideoAdsDialog::NOTICE_VIDEO_ADS_COMPLETE});
    EXPECT_TRUE(openAtComplete);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The reward itself waits for the present dialog.
    EXPECT_TRUE(model()->isTelevisionTouchEnabled() == false);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_ADD_AMAZING_RICE), 0);
}

TEST_F(VideoAdsDialogTest, SomeoneElsesVideoGrantsNothingHere) {
    // Watch has not been tapped, so the dialog has asked for no video and must let all three
    // reports pass.
    NativeEntryPoints::videoAdsStarted();
    NativeEntryPoints::videoAdsFinished();
    NativeEntryPoints::videoAdsFailed();
    harness.advance(0.5);
    EXPECT_FALSE(musicPaused());
    EXPECT_TRUE(log.events().empty());
    EXPECT_TRUE(harness.messageBoxes().empty());
    EXPECT_EQ(dialog->getParent(), layer);

    // Its own video still counts afterwards, once.
    harness.tap(watch());
    NativeEntryPoints::videoAdsFinished();
    // The repeat arrives before any frame has run, so the first report is still waiting to be
    // handled; the two together must give one completion.
    NativeEntryPoints::videoAdsFinished();
    harness.advance(0.5);
    EXPECT_EQ(log.count(VideoAdsDialog::NOTICE_VIDEO_ADS_COMPLETE), 1);
}

TEST_F(VideoAdsDialogTest, AFailedVideoShowsTheErrorAndCloses) {
    engine::RefGuard keep(dialog);
    harness.tap(watch());
    NativeEntryPoints::videoAdsStarted();
    NativeEntryPoints::videoAdsFailed();
    EXPECT_FALSE(musicPaused());
    EXPECT_TRUE(harness.messageBoxes().empty());
    harness.advance(0.1);
    // Checked with an assert because the next lines read element 0.
    ASSERT_EQ(harness.messageBoxes().size(), 1u);
    EXPECT_EQ(harness.messageBoxes()[0].msg, "動画視聴エラー");
    EXPECT_EQ(harness.messageBoxes()[0].title, "");
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(log.events().empty());
}

TEST_F(VideoAdsDialogTest, DeclineAndCloseLeaveWithoutAVideo) {
    // The first pass declines the dialog from SetUp(); that one is then closed, so the second pass
    // needs a new one for the closer.
    for (bool useClose : {false, true}) {
        if (useClose) {
            dialog = VideoAdsDialog::create();
            layer->addChild(dialog, 110000);
            harness.frame();
        }
        // Held for one pass only, so getParent() can be read after the tap and the old dialog is
        // let go before the next pass.
        engine::RefGuard keep(dialog);
        harness.tap(useClose ? closer() : decline());
        EXPECT_EQ(dialog->getParent(), nullptr) << useClose;
        EXPECT_TRUE(harness.hostCalls("playVideoAds").empty());
        EXPECT_TRUE(soundFiles("playEffect").empty());
        harness.frame();
    }
}

// The home screen's part stood in: the completion opens the present, whose button grants.
TEST_F(VideoAdsDialogTest, TheCompletionLeadsToTheGoldenRicePresent) {
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        VideoAdsDialog::NOTICE_VIDEO_ADS_COMPLETE,
        [this](engine::EventCustom*) { layer->addChild(InvestRiceDialog::create(1, 1), 110000); });
    // Turned on first, so that the last check sees the present's button turn it off and not a
    // value that was false all along.
    model()->enableTelevisionTouch();
    harness.tap(watch());
    // No start is reported here; after the tap on watch, the finish alone is enough.
    NativeEntryPoints::videoAdsFinished();
    harness.advance(0.2);
    auto* present = childOf<InvestRiceDialog>(layer);
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(harness.allLabelTexts(present), std::vector<std::string>{"金のごはんプレゼント！"});
    // The watch button uses the same picture, so the search is kept to the present and not the
    // whole layer.
    harness.tap(buttonShowing(present, "button_select001.png"));
    EXPECT_EQ(log.count(MainGameModel::NOTICE_ADD_AMAZING_RICE), 1);
    EXPECT_EQ(log.count(MainGameModel::NOTICE_THANKS_TV), 1);
    EXPECT_FALSE(model()->isTelevisionTouchEnabled());
}

}  // namespace
}  // namespace home_tests
