/*
 * Chains a tap to a share dialog through callbacks: touchButton asks for the capture, capture
 * starts the flash, and the flash's last frame calls openShareDialog. The callbacks arrive on
 * later frames, so each holds a counted reference to the button and the code looks up the parent
 * anew instead of remembering it. touchButton disables the button, and the later steps must enable
 * it again wherever they give up or finish.
 */
#include "CameraButton.h"

#include <memory>
#include <new>

#include "EntityManager.h"
#include "ImageUtils.h"
#include "SnsShareDialog.h"
#include "SocialUtils.h"
#include "SoundUtils.h"
#include "StringUtils.h"
#include "TimeManager.h"
#include "engine/Capture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/NodeAnimation.h"
#include "engine/TextureCache.h"

namespace {

// One reference to the button for as long as the holder (and its copies) live.
std::shared_ptr<CameraButton> holdOn(CameraButton* button) {
    // This retain is matched by the release in the deleter. Copies of the shared_ptr share one
    // engine reference, so a callback may be copied freely and the release still happens once,
    // when the last copy goes.
    button->retain();
    return std::shared_ptr<CameraButton>(button, [](CameraButton* b) { b->release(); });
}

void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace

CameraButton* CameraButton::create(Usage usage) {
    auto* button = engine::initOrDelete(new (std::nothrow) CameraButton(usage), [](CameraButton* b) {
        return b->init("button_cam1.png", "button_cam2.png", "button_cam1.png", engine::ui::TextureResType::PLIST);
    });
    if (button) button->preloadSounds();
    return button;
}

void CameraButton::preloadSounds() { Qel::SoundUtils::getInstance().preloadEffect(EFFECT_SHUTTER); }

void CameraButton::unloadSounds() { Qel::SoundUtils::getInstance().unloadEffect(EFFECT_SHUTTER); }

void CameraButton::onEnterTransitionDidFinish() {
    engine::ui::Button::onEnterTransitionDidFinish();
    // The listener is added once the enter transition is over, so a tap during the transition
    // starts no capture.
    addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { touchButton(sender, type); });
}

void CameraButton::onExitTransitionDidStart() {
    unloadSounds();
    engine::ui::Button::onExitTransitionDidStart();
}

void CameraButton::touchButton(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // Disabled before the capture is requested: a second tap would otherwise start another capture
    // into the same file while the first is still under way.
    setEnabled(false);
    dispatch(NOTICE_SCREEN_CAPTURE_BEFORE);
    // The capture completes on a later frame.
    std::shared_ptr<CameraButton> self = holdOn(this);
    engine::utils::captureScreen([self](bool success, const std::string& path) { self->capture(success, path); },
                                 Qel::ImageUtils::SCREENSHOT_FILENAME);
}

void CameraButton::capture(bool success, const std::string& filePath) {
    // Sent before the result is looked at, so whoever reacted to the "before" notice gets its
    // counterpart after a failed capture too.
    dispatch(NOTICE_SCREEN_CAPTURE_AFTER);
    if (!success) {
        engine::MessageBox(Qel::StringUtils::loadText("error_capture"), "Error");
        setEnabled(true);
        return;
    }
    // The button may have been taken off its parent since the tap; then there is nowhere to put a
    // flash or a dialog.
    engine::Node* parent = getParent();
    if (!parent) {
        setEnabled(true);
        return;
    }
    engine::Node* flash = engine::NodeAnimationLoader::createNode(FLASH_ANIMATION);
    // Stays null when the flash node could not be made, so the one test of timeline below covers
    // both failures.
    engine::ActionTimeline* timeline = flash ? engine::NodeAnimationLoader::createTimeline(FLASH_ANIMATION) : nullptr;
    Qel::SoundUtils::getInstance().playEffect(EFFECT_SHUTTER);
    if (!timeline) {
        // Without its flash the capture still leads to the dialog.
        openShareDialog(filePath);
        return;
    }
    parent->addChild(flash, z_order_manager.getModalCurrent());
    flash->runAction(timeline);
    std::shared_ptr<CameraButton> self = holdOn(this);
    // filePath is copied into the callback because the reference passed to capture() is no longer
    // valid by the last frame.
    timeline->setLastFrameCallFunc([self, flash, filePath] {
        flash->removeFromParentAndCleanup(true);
        self->openShareDialog(filePath);
    });
    timeline->gotoFrameAndPlay(0, false);
}

// The capture is read again from its file, not taken from an earlier one in the cache.
void CameraButton::openShareDialog(const std::string& filePath) {
    // Captures share one file name, which is also the cache key, so a second capture would
    // otherwise show the first one's picture.
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(filePath);
    if (engine::Node* parent = getParent()) {
        SnsShareDialog* dialog = SnsShareDialog::create(getDialogMessage(), filePath, getShareMessage(), filePath, 0,
                                                        false, 0, getIncentiveType());
        if (dialog) parent->addChild(dialog, z_order_manager.getModalCurrent());
    }
    // Reached with or without a parent or dialog, so a dialog that could not be made does not
    // leave the button dead.
    setEnabled(true);
}

bool CameraButton::canGetShareReward() const {
    return usage == 1 && EntityManager::getInstance().get_time_manager()->isDifferenceOfDateByShare();
}

// Text and incentive both rest on canGetShareReward, so they agree: usage 0, or usage 1 with
// today's reward already taken, gives the plain text and INCENTIVE_TYPE_NONE.
std::string CameraButton::getDialogMessage() {
    return canGetShareReward() ? "ゲーム画面をシェアして\n金のごはんをゲット！(１日１回)" : "ゲーム画面をシェアしよう！";
}

// Chosen by usage alone: a home-screen share keeps its own text on a day without a reward.
std::string CameraButton::getShareMessage() {
    return Qel::StringUtils::loadText(usage == 1 ? "sns_share_message_maingame_camera"
                                                 : "sns_share_message_common_camera");
}

int CameraButton::getIncentiveType() {
    return canGetShareReward() ? Qel::INCENTIVE_TYPE_AMAZING_RICE : Qel::INCENTIVE_TYPE_NONE;
}
