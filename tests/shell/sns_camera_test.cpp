// The camera button: capture, flash and share dialog on later frames, the daily reward
// offer, failures, and a button that leaves the screen while its capture is under way.
#include <string>
#include <vector>

#include "AutostretchLabel.h"
#include "CameraButton.h"
#include "SnsButtonBar.h"
#include "SnsShareDialog.h"
#include "SocialUtils.h"
#include "StringUtils.h"
#include "TimeManager.h"
#include "engine/EventDispatcher.h"
#include "engine/NativeBridge.h"
#include "engine/Texture2D.h"
#include "widgets_fixture.h"

using namespace widgets_test;

namespace {

// Drives a camera button through real taps and frames and watches what reaches the layer, the
// notices, the sound log and the capture backend. A tap disables the button and sends the BEFORE
// notice. The next frame makes the capture, sends AFTER and adds the flash, and a later frame
// swaps the flash for the share dialog and enables the button again. The fixture logs both notices
// in one list, so tests can check their order. The share reward time must be set before a camera
// is added, since usage and that time decide the dialog text and the reward.
const char* const GOLDEN = "ゲーム画面をシェアして\n金のごはんをゲット！(１日１回)";
const char* const PLAIN = "ゲーム画面をシェアしよう！";

// Builds on the shared widget fixture with the content texts, a log of the capture notices, and
// helpers that add a camera and step frames until its dialog shows.
class CameraButtonTest : public WidgetTest {
protected:
    // The base set-up comes first because it builds the layer and resets the player. The reward
    // time belongs to the player state shared through EntityManager, so it is saved here and put
    // back in TearDown, or one test's grant would leak into the next.
    void SetUp() override {
        WidgetTest::SetUp();
        loadTexts();
        savedShareTime = player()->get_share_and_getrice_time();
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const std::string* name :
             {&CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE, &CameraButton::NOTICE_SCREEN_CAPTURE_AFTER}) {
            // The lambda copies the pointer to the name. That stays valid because it points at a
            // static member of CameraButton, not at the loop's own variable.
            dispatcher->addCustomEventListener(*name, [this, name](engine::EventCustom*) { events.push_back(*name); });
        }
    }
    void TearDown() override {
        player()->set_share_and_getrice_time(savedShareTime);
        WidgetTest::TearDown();
    }
    // The last share reward on the clock's day, or on the day before it.
    void rewardGrantedToday(bool today) {
        // Read from the game's TimeManager instead of the system clock, so the granted time and
        // "today" are measured on the same clock. Going back by DAY_SEC lands on the previous day
        // at the same hour, whatever the hour is.
        const int64_t now = EntityManager::getInstance().get_time_manager()->get_now_time_sec();
        player()->set_share_and_getrice_time(today ? now : now - TimeManager::DAY_SEC);
    }
    // The layer owns the returned button, so the pointer is good only while the button stays on
    // the layer. Its z order of 100000 puts it under the flash and the dialog, which both use
    // 110000.
    CameraButton* addCamera(int usage) {
        CameraButton* camera = CameraButton::create(usage);
        camera->setPosition(engine::Vec2(560, 880));
        layer->addChild(camera, 100000);
        return camera;
    }
    // Looks at direct children only and returns the first dialog found, or null. An old dialog
    // left open would therefore be taken for the new one.
    SnsShareDialog* dialogOn(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* dialog = dynamic_cast<SnsShareDialog*>(child)) return dialog;
        }
        return nullptr;
    }
    // Frames until the share dialog is on the layer (at most 3 s).
    SnsShareDialog* waitForDialog() {
        // The check comes before the frame, so a dialog that is already open costs no frame. The
        // check after the loop catches one that arrives on the 90th frame.
        for (int i = 0; i < 90; ++i) {
            if (SnsShareDialog* dialog = dialogOn(layer)) return dialog;
            h.frame();
        }
        return dialogOn(layer);
    }
    std::string screenshot() { return h.writablePath() + "screenshot.png"; }

    int64_t savedShareTime = 0;
    // Names of the capture notices in the order they were sent. Tests that loop clear it between
    // rounds.
    std::vector<std::string> events;
};

TEST_F(CameraButtonTest, CaptureFlashesThenOpensTheShareDialogWithTheScreenshot) {
    rewardGrantedToday(false);
    CameraButton* camera = addCamera(1);
    EXPECT_TRUE(shows(camera->getRendererNormal(), "button_cam1.png"));
    EXPECT_TRUE(shows(camera->getRendererClicked(), "button_cam2.png"));
    EXPECT_TRUE(shows(camera->getRendererDisabled(), "button_cam1.png"));
    EXPECT_EQ(soundFiles("preloadEffect"), std::vector<std::string>{"sound/effect/camera-shutter.mp3"});
    // Counted with the camera already added, so one more child later means just the flash or just
    // the dialog.
    const size_t childrenBefore = layer->getChildrenCount();

    h.tap(camera);
    EXPECT_EQ(events, std::vector<std::string>{CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE});
    EXPECT_FALSE(camera->isEnabled());
    EXPECT_TRUE(h.backend().capture().requests().empty());  // captured on a later frame
    h.tap(camera);  // disabled: nothing more
    EXPECT_EQ(events.size(), 1u);

    h.frame();
    ASSERT_EQ(h.backend().capture().requests().size(), 1u);
    EXPECT_EQ(h.backend().capture().requests()[0].fullPath, screenshot());
    // The AFTER notice goes out on the frame of the capture, before the dialog exists, so whoever
    // hid something for the picture can show it again during the flash.
    EXPECT_EQ(events.back(), CameraButton::NOTICE_SCREEN_CAPTURE_AFTER);
    EXPECT_EQ(soundFiles("playEffect"), std::vector<std::string>{"sound/effect/camera-shutter.mp3"});
    ASSERT_EQ(layer->getChildrenCount(), childrenBefore + 1);  // the flash
    // The flash is both the newest child and the one with the highest z order, so it is last
    // whether or not the children have been sorted.
    engine::Node* flash = layer->getChildren().back();
    EXPECT_EQ(flash->getLocalZOrder(), 110000);
    EXPECT_EQ(dialogOn(layer), nullptr);
    // The button stays disabled through the flash, which keeps a second capture from starting
    // before the dialog opens.
    EXPECT_FALSE(camera->isEnabled());

    SnsShareDialog* dialog = waitForDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 110000);
    EXPECT_EQ(layer->getChildrenCount(), childrenBefore + 1);  // the flash went, the dialog came
    EXPECT_TRUE(camera->isEnabled());
    auto* picture = dynamic_cast<engine::Sprite*>(dialog->getPanel()->getChildByTag(SnsShareDialog::IMAGE_TAG));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getTexture()->getPath(), screenshot());
    EXPECT_EQ(Harness::labelText(dialog->getPanel()->getChildByTag(SnsShareDialog::MESSAGE_TAG)), GOLDEN);
}

// What the dialog says and which reward its bar offers, by where the camera is and whether a
// share reward was already granted on the clock's day.
TEST_F(CameraButtonTest, DailyRewardOfferByUsage) {
    struct Case {
        int usage;
        bool grantedToday;
        const char* message;
        int incentive;
        const char* shareKey;
    };
    // Only usage 1 without a grant today offers the reward. Usage 5 stands for a value other than
    // 0 and 1 and gets the common text, as 0 does.
    const std::vector<Case> cases = {
        {1, false, GOLDEN, Qel::INCENTIVE_TYPE_AMAZING_RICE, "sns_share_message_maingame_camera"},
        {1, true, PLAIN, Qel::INCENTIVE_TYPE_NONE, "sns_share_message_maingame_camera"},
        {0, false, PLAIN, Qel::INCENTIVE_TYPE_NONE, "sns_share_message_common_camera"},
        {0, true, PLAIN, Qel::INCENTIVE_TYPE_NONE, "sns_share_message_common_camera"},
        {5, false, PLAIN, Qel::INCENTIVE_TYPE_NONE, "sns_share_message_common_camera"},
    };
    for (const Case& c : cases) {
        rewardGrantedToday(c.grantedToday);
        CameraButton* camera = addCamera(c.usage);
        EXPECT_EQ(camera->getDialogMessage(), c.message) << c.usage << c.grantedToday;
        EXPECT_EQ(camera->getIncentiveType(), c.incentive) << c.usage << c.grantedToday;
        const std::string share = Qel::StringUtils::loadText(c.shareKey);
        // If the key were missing, an empty text could match an empty share message and the
        // comparison below would prove nothing.
        ASSERT_FALSE(share.empty());
        EXPECT_EQ(camera->getShareMessage(), share);

        h.tap(camera);
        SnsShareDialog* dialog = waitForDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Harness::labelText(dialog->getPanel()->getChildByTag(SnsShareDialog::MESSAGE_TAG)), c.message);
        // Drops the calls of earlier rounds, so the single post expected below belongs to this
        // round.
        engine::NativeBridge::getInstance()->clearCalls();
        dialog->getSnsButtonBar()->pushSnsButton(1);
        EXPECT_EQ(Qel::SocialUtils::getIncentiveType(), c.incentive);
        const auto posts = h.hostCalls("postTwitter");
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].args[0].asString(), share);
        EXPECT_EQ(posts[0].args[1].asString(), screenshot());
        // Dialog and camera both go before the next round. Otherwise waitForDialog would return
        // this old dialog at once, and two cameras would lie at the same position.
        dialog->close(nullptr);
        camera->removeFromParentAndCleanup(true);
        h.frame();
    }
}

TEST_F(CameraButtonTest, FailedCaptureShowsTheErrorAndEnablesTheButton) {
    h.backend().capture().setFailing(true);
    CameraButton* camera = addCamera(1);
    const size_t childrenBefore = layer->getChildrenCount();
    h.tap(camera);
    h.frames(30);
    // AFTER is sent even when the capture fails, so a listener that reacted to BEFORE can always
    // undo it.
    EXPECT_EQ(events, (std::vector<std::string>{CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE,
                                                CameraButton::NOTICE_SCREEN_CAPTURE_AFTER}));
    ASSERT_EQ(h.messageBoxes().size(), 1u);
    EXPECT_EQ(h.messageBoxes()[0].msg, "画面の撮影に失敗しました");
    EXPECT_EQ(h.messageBoxes()[0].title, "Error");
    EXPECT_TRUE(camera->isEnabled());
    // Neither a flash nor a dialog is left on the layer, and the next line shows that the shutter
    // is silent too.
    EXPECT_EQ(layer->getChildrenCount(), childrenBefore);
    EXPECT_TRUE(soundFiles("playEffect").empty());
}

// The second dialog shows the second capture, read again from the file.
TEST_F(CameraButtonTest, EachCaptureShowsItself) {
    CameraButton* camera = addCamera(0);
    h.tap(camera);
    SnsShareDialog* first = waitForDialog();
    ASSERT_NE(first, nullptr);
    auto* firstPicture = dynamic_cast<engine::Sprite*>(first->getPanel()->getChildByTag(SnsShareDialog::IMAGE_TAG));
    ASSERT_NE(firstPicture, nullptr);
    engine::Texture2D* firstTexture = firstPicture->getTexture();
    // Keeps the first texture alive after its dialog closes. If it were freed, the second texture
    // could get the same address and the pointer comparison would fail by chance.
    firstTexture->retain();
    first->close(nullptr);
    h.frame();

    h.tap(camera);
    SnsShareDialog* second = waitForDialog();
    ASSERT_NE(second, nullptr);
    auto* secondPicture = dynamic_cast<engine::Sprite*>(second->getPanel()->getChildByTag(SnsShareDialog::IMAGE_TAG));
    ASSERT_NE(secondPicture, nullptr);
    // Both captures use the same path, so a texture reused by path would show the first picture
    // again and be caught here.
    EXPECT_NE(secondPicture->getTexture(), firstTexture);
    EXPECT_EQ(secondPicture->getTexture()->getPath(), screenshot());
    EXPECT_EQ(h.backend().capture().requests().size(), 2u);
    firstTexture->release();
}

// The button may leave the screen (and lose its last owner) while the capture or the flash is
// under way: nothing is opened for it, and nothing touches a freed button.
TEST_F(CameraButtonTest, ButtonRemovedDuringTheCaptureOrTheFlash) {
    // 0 removes the button before the capture is requested, 1 on the frame that captured and
    // started the flash, 5 a few frames later.
    for (int removeAfterFrames : {0, 1, 5}) {
        CameraButton* camera = addCamera(1);
        h.tap(camera);
        h.frames(removeAfterFrames);
        camera->removeFromParentAndCleanup(true);
        h.advance(2.0);
        EXPECT_EQ(dialogOn(layer), nullptr) << removeAfterFrames;
        // The notice does not depend on the button still being there, so listeners are not left
        // waiting.
        EXPECT_EQ(events.back(), CameraButton::NOTICE_SCREEN_CAPTURE_AFTER) << removeAfterFrames;
        // The flash, if it had started, has gone too.
        for (engine::Node* child : layer->getChildren()) EXPECT_NE(child->getLocalZOrder(), 110000);
        // Without this, a round whose tap sent nothing would still find the AFTER of the round
        // before.
        events.clear();
    }
}

// The test ends (the director is reset) with the capture still queued, or the flash playing.
TEST_F(CameraButtonTest, CaptureStillUnderWayAtTheEnd) {
    CameraButton* flashing = addCamera(0);
    h.tap(flashing);
    h.frame();
    CameraButton* pending = addCamera(1);
    // Moved away from the first camera, as addCamera places both at the same point and the tap
    // must reach this one.
    pending->setPosition(engine::Vec2(100, 100));
    h.tap(pending);
    EXPECT_FALSE(flashing->isEnabled());
    EXPECT_FALSE(pending->isEnabled());
    // One request for two taps: the first camera had its frame and is flashing, while the second
    // is still queued. Nothing is checked after this, so the test's point is that tear-down copes
    // with both states.
    EXPECT_EQ(h.backend().capture().requests().size(), 1u);
}

TEST_F(CameraButtonTest, ShutterSoundGoesWhenTheButtonLeaves) {
    CameraButton* camera = addCamera(0);
    // Forgets the sounds made while the button was created, so the unload checked below comes from
    // its removal.
    h.backend().audio().clear();
    camera->removeFromParentAndCleanup(true);
    EXPECT_EQ(soundFiles("unloadEffect"), std::vector<std::string>{"sound/effect/camera-shutter.mp3"});
}

}  // namespace
