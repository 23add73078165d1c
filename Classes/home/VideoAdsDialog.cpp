/*
 * Offers a video and turns its outcome into either a completion notice or an error box. Pressing
 * watch marks the dialog as waiting and calls the home model; the started, finished and failed
 * events then come back through the event dispatcher and are ignored unless that mark is set. An
 * outcome clears the mark, resumes the music and, after a short delay, reports and closes. All
 * ways of closing meet in one method that acts once.
 */
#include "VideoAdsDialog.h"

#include <new>

#include "AdsUtils.h"
#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "MainGameModel.h"
#include "SoundUtils.h"
#include "UiUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"

namespace {

constexpr float TEXT_SIZE = 32.0f;
const std::string CLOSE_BUTTON = "button_cancel1.png";
const std::string WATCH_BUTTON = "button_select001.png";
const std::string DECLINE_BUTTON = "button_select002.png";

engine::EventDispatcher* events() { return engine::Director::getInstance()->getEventDispatcher(); }

// Uses one frame for the normal, pressed and disabled looks, so disabling a button does not change
// its picture. The frame name is looked up among the loaded sprite frames; if no button can be
// made, nothing is added and null is returned.
engine::ui::Button* addButton(engine::Node* panel, const std::string& frame, const engine::Vec2& position,
                              const engine::ui::Widget::TouchCallback& callback) {
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    if (!button) return nullptr;
    button->setPosition(position);
    button->addTouchEventListener(callback);
    panel->addChild(button);
    return button;
}

}  // namespace

VideoAdsDialog* VideoAdsDialog::create() {
    return engine::initOrDelete(new (std::nothrow) VideoAdsDialog());
}

bool VideoAdsDialog::init() { return initWithColor(engine::Color4B::BLACK); }

// Positions are fractions of the panel, so the layout follows its size. On a 600 x 400 panel the
// text's top edge is at 320, with the watch button at (150, 80) and the decline button at (450,
// 80).
void VideoAdsDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();
    addCloseButton();

    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(MESSAGE, TEXT_SIZE);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    label->setPosition(size.width / 2, size.height * 0.8f);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);

    addButton(panel, WATCH_BUTTON, engine::Vec2(size.width * 0.25f, size.height * 0.2f),
              [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushWatchButton(sender, type); });
    addButton(panel, DECLINE_BUTTON, engine::Vec2(size.width * 0.75f, size.height * 0.2f),
              [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                  pushDeclineButton(sender, type);
              });
}

// Sits near the top right corner, at (570, 380) on a 600 x 400 panel.
void VideoAdsDialog::addCloseButton() {
    const engine::Size size = panel->getContentSize();
    addButton(panel, CLOSE_BUTTON, engine::Vec2(size.width * 0.95f, size.height * 0.95f),
              [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
                  // The callback runs for each phase of a touch; acting on the end alone means a
                  // press that is cancelled closes nothing.
                  if (type != engine::ui::Widget::TouchEventType::ENDED) return;
                  if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
                  close();
              });
}

// The button is disabled on the first finished touch, so one dialog asks for a video at most once
// by this button. The other buttons stay enabled while the video is pending.
void VideoAdsDialog::pushWatchButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    // Set before the model is called, because an event sent during that call would otherwise be
    // ignored as belonging to someone else.
    is_waiting_video = true;
    GameDirector::getInstance().get_main_game_model()->watchVideoAds();
}

void VideoAdsDialog::pushDeclineButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    close();
}

// Listening starts only when the dialog has finished entering. The callbacks capture the dialog,
// so onExitTransitionDidStart has to remove the same three names; a name added here must be added
// there too.
void VideoAdsDialog::onEnterTransitionDidFinish() {
    SimpleDialogLayer::onEnterTransitionDidFinish();
    events()->addCustomEventListener(Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED,
                                     [this](engine::EventCustom* e) { videoAdsStarted(e); });
    events()->addCustomEventListener(Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED,
                                     [this](engine::EventCustom* e) { videoAdsFinished(e); });
    events()->addCustomEventListener(Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED,
                                     [this](engine::EventCustom* e) { videoAdsFailed(e); });
}

void VideoAdsDialog::onExitTransitionDidStart() {
    events()->removeCustomEventListeners(Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED);
    events()->removeCustomEventListeners(Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED);
    events()->removeCustomEventListeners(Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED);
    SimpleDialogLayer::onExitTransitionDidStart();
}

// The video events carry no sender: only a video this dialog asked for is answered here, so
// another screen's video (a journey's extra life) never grants the golden rice.
void VideoAdsDialog::videoAdsStarted(engine::EventCustom*) {
    if (!is_waiting_video) return;
    Qel::SoundUtils::getInstance().pauseBackgroundMusic();
}

// Clearing the mark at once means a second finished or failed event within the 0.1 s delay cannot
// schedule another outcome. The music is resumed straight away, not after the delay.
void VideoAdsDialog::videoAdsFinished(engine::EventCustom*) {
    if (!is_waiting_video) return;
    is_waiting_video = false;
    Qel::SoundUtils::getInstance().resumeBackgroundMusic();
    runAction(engine::Sequence::create(engine::DelayTime::create(OUTCOME_DELAY), engine::CallFunc::create([this] {
                                           // The notice goes out before close, since removal may
                                           // free the dialog and nothing that uses it may follow.
                                           events()->dispatchCustomEvent(NOTICE_VIDEO_ADS_COMPLETE);
                                           close();
                                       }),
                                       nullptr));
}

// Mirrors the finished path, but shows the error text and sends no completion notice, so listeners
// to that notice hear nothing of a failure.
void VideoAdsDialog::videoAdsFailed(engine::EventCustom*) {
    if (!is_waiting_video) return;
    is_waiting_video = false;
    Qel::SoundUtils::getInstance().resumeBackgroundMusic();
    runAction(engine::Sequence::create(engine::DelayTime::create(OUTCOME_DELAY), engine::CallFunc::create([this] {
                                           engine::MessageBox(ERROR_MESSAGE, "");
                                           close();
                                       }),
                                       nullptr));
}

// Can be reached from a button and from a delayed outcome, so the first call sets the flag and
// later ones return. Removal comes last because it can destroy the dialog; without a parent there
// is nothing to remove.
void VideoAdsDialog::close() {
    if (is_closed) return;
    is_closed = true;
    if (getParent()) removeFromParentAndCleanup(true);
}
