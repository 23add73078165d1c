/*
 * Shows the offer of a journey and decides what its go button does: start the challenge, ask for a
 * video that earns one life, or report that no life is left. addUI draws the state from the model
 * and the clock, and a per-second event keeps the countdown current when there is one. A video
 * answers through events, and video_requested marks the answers this dialog is waiting for. A
 * finished video adds the life, then the panel is thrown away and addUI runs again.
 */
#include "MeatJurneyDialog.h"

#include <new>

#include "AdsUtils.h"
#include "AutostretchLabel.h"
#include "EntityManager.h"
#include "GameDirector.h"
#include "MainGameModel.h"
#include "MessageDialog.h"
#include "PlayerState.h"
#include "SaveDataTransaction.h"
#include "SceneManager.h"
#include "SoundUtils.h"
#include "TimeManager.h"
#include "UiUtils.h"
#include "UserWaitingLayer.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Sprite.h"

namespace {

constexpr float LABEL_FONT_SIZE = 32;
// Used both before the rebuild and before the error message, so neither runs inside the video
// event's own handler.
constexpr float REBUILD_DELAY_SECONDS = 0.1f;

MainGameModel* homeModel() { return GameDirector::getInstance().get_main_game_model(); }
TimeManager* gameClock() { return EntityManager::getInstance().get_time_manager(); }

// Must name the same events as onEnterTransitionDidFinish registers: their lambdas hold a pointer
// to the dialog and may not outlive it.
const std::string* const LISTENED_EVENTS[] = {
    &TimeManager::NOTICE_TIME_SEC_UPDATE,
    &Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED,
    &Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED,
    &Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED,
};

// One frame serves the normal, pressed and disabled states, so a disabled button looks no
// different by itself; the go button is therefore also tinted gray.
engine::ui::Button* frameButton(const std::string& frame) {
    return engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
}

}  // namespace

MeatJurneyDialog* MeatJurneyDialog::create() {
    return engine::initOrDelete(new (std::nothrow) MeatJurneyDialog());
}

bool MeatJurneyDialog::init() { return initWithColor(engine::Color4B::BLACK); }

// Runs once more after a finished video. Whatever it adds must be a child of the panel or be
// removed in rebuild, as the title is, or it would appear twice.
void MeatJurneyDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();
    const engine::Size layer = getContentSize();
    addCloseButton();

    // Drawn before the description is asked for. The result is kept because the timer must not
    // enable the go button when there is no journey.
    journey_drawn = homeModel()->challengeInit();

    if (auto* picture = engine::Sprite::createWithSpriteFrameName(TITLE_FRAME)) {
        // Puts the title's lower edge on the top edge of a centred panel: layer 1000, panel 400
        // and picture 100 high give 500 + 200 + 50 = 750, so the picture spans 700 to 800.
        picture->setPosition(layer.width / 2,
                             layer.height / 2 + size.height / 2 + picture->getContentSize().height / 2);
        addChild(picture);
        title = picture;
    }

    AutostretchLabel* description =
        Qel::UiUtils::createStandardLabel(homeModel()->getChallengeDescriptionString(), LABEL_FONT_SIZE);
    description->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    description->enableAutostretchToWidth(size.width * 0.9f);
    description->setPosition(size.width / 2, size.height * 0.65f);
    description->setTextColor(engine::Color4B::BLACK);
    panel->addChild(description);

    const bool videoToday = gameClock()->isDifferenceOfDateByJourney();
    // The video frame is chosen when no challenge is possible but a video is still available. This
    // settles the picture alone; pushGoButton asks the model and the clock again when tapped.
    auto* go = frameButton(!homeModel()->canChallenge() && videoToday ? GO_VIDEO_FRAME : GO_FRAME);
    go->setTag(TAG_GO_BUTTON);
    go->setPosition(size.width * 0.25f, size.height * 0.2f);
    go->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::ENDED) pushGoButton(sender);
    });
    panel->addChild(go);

    auto* back = frameButton(BACK_FRAME);
    back->setPosition(size.width * 0.75f, size.height * 0.2f);
    back->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        // Disabled before closing, so that a second tap cannot ask for another removal.
        static_cast<engine::ui::Button*>(sender)->setEnabled(false);
        close();
    });
    panel->addChild(back);

    // The countdown exists only if the dialog was built without a life, and
    // refleshOtosuDialogTimer takes its absence as a sign that there is nothing to update.
    if (homeModel()->get_otosu_life_counter() < 1) {
        AutostretchLabel* countdown =
            Qel::UiUtils::createStandardLabel(homeModel()->obtainTimeRequiredToRecover(), LABEL_FONT_SIZE);
        countdown->setTag(TAG_COUNTDOWN);
        countdown->setHorizontalAlignment(engine::TextHAlignment::CENTER);
        countdown->setAnchorPoint(engine::Vec2(0.5f, 0));
        // With the go button centred at 80 and 100 high, its top is at 130 and the countdown
        // starts at 150.
        countdown->setPosition(size.width / 2, go->getPositionY() + go->getContentSize().height * 0.7f);
        countdown->setTextColor(engine::Color4B::BLACK);
        panel->addChild(countdown);
        // Without a life the button stays usable as long as a video can supply one.
        if (!videoToday) {
            go->setEnabled(false);
            go->setColor(engine::Color3B::GRAY);
        }
    }

    // Comes last so that it overrides the cases above: even with a life or a video, the button
    // stays disabled.
    if (!journey_drawn) {
        // No journey is unlocked: there is nothing the go button could start.
        engine::log("[MeatJurneyDialog::addUI()] no unlocked journey: the go button stays disabled");
        go->setEnabled(false);
        go->setColor(engine::Color3B::GRAY);
    }
}

void MeatJurneyDialog::addCloseButton() {
    const engine::Size size = panel->getContentSize();
    auto* button = frameButton(CLOSE_FRAME);
    button->setPosition(size.width * 0.95f, size.height * 0.95f);
    button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        static_cast<engine::ui::Button*>(sender)->setEnabled(false);
        // The removal can destroy the dialog, so nothing after this call may touch its members.
        close();
    });
    panel->addChild(button);
}

void MeatJurneyDialog::close() { removeFromParentAndCleanup(true); }

// Tries three outcomes in order: journey, video, message. The button is disabled first so that a
// double tap cannot start the same thing twice, and the message path enables it again at the end.
void MeatJurneyDialog::pushGoButton(engine::Ref* sender) {
    auto* go = static_cast<engine::ui::Button*>(sender);
    go->setEnabled(false);
    if (homeModel()->canChallenge()) {
        if (UserWaitingLayer* waiting = UserWaitingLayer::create(2)) {
            // The tag lets onExitTransitionDidStart find the layer and abort it. If the layer
            // could not be created, the journey starts without it.
            waiting->setTag(TAG_WAITING);
            addChild(waiting);
            waiting->start();
        }
        // Set before the scene is replaced, so that code run during the change already sees it.
        EntityManager::getInstance().get_player_state()->set_is_replacing_to_journey(true);
        SceneManager::replaceToChallenge();
        return;
    }
    if (gameClock()->isDifferenceOfDateByJourney()) {
        // Set before the call, so that an event sent while watchVideoAds is still running is not
        // ignored.
        video_requested = true;
        homeModel()->watchVideoAds();
        return;
    }
    MessageDialog* message = MessageDialog::create(NO_LIFE_MESSAGE, 0, engine::Vec2(0.5f, 0.5f),
                                                   engine::Vec2(0.5f, 0.5f), engine::Color4B::BLACK);
    if (message) {
        message->addTouchEventToDialogBox([message](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::BEGAN) message->removeFromParentAndCleanup(true);
        });
        addChild(message);
    }
    go->setEnabled(true);
}

void MeatJurneyDialog::onEnterTransitionDidFinish() {
    SimpleDialogLayer::onEnterTransitionDidFinish();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener(TimeManager::NOTICE_TIME_SEC_UPDATE,
                                   [this](engine::EventCustom* e) { refleshOtosuDialogTimer(e); });
    events->addCustomEventListener(Qel::AdsUtils::NOTICE_VIDEO_ADS_STARTED,
                                   [this](engine::EventCustom* e) { startVideoAds(e); });
    events->addCustomEventListener(Qel::AdsUtils::NOTICE_VIDEO_ADS_FINISHED,
                                   [this](engine::EventCustom* e) { finishVideoAds(e); });
    events->addCustomEventListener(Qel::AdsUtils::NOTICE_VIDEO_ADS_FAILED,
                                   [this](engine::EventCustom* e) { failedVideoAds(e); });
}

void MeatJurneyDialog::onExitTransitionDidStart() {
    SimpleDialogLayer::onExitTransitionDidStart();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (const std::string* name : LISTENED_EVENTS) events->removeCustomEventListeners(*name);
    // The cast gives null when no waiting layer was added, which is the case when the dialog is
    // left without starting a journey.
    if (auto* waiting = dynamic_cast<UserWaitingLayer*>(getChildByTag(TAG_WAITING))) waiting->abort();
}

void MeatJurneyDialog::refleshOtosuDialogTimer(engine::EventCustom*) {
    auto* countdown = dynamic_cast<engine::Label*>(panel->getChildByTag(TAG_COUNTDOWN));
    if (!countdown) return;
    countdown->setString(homeModel()->obtainTimeRequiredToRecover());
    auto* go = dynamic_cast<engine::ui::Button*>(panel->getChildByTag(TAG_GO_BUTTON));
    // Go wants a drawn journey as well as a life.
    if (journey_drawn && homeModel()->get_otosu_life_counter() >= 1 && go && !go->isEnabled()) {
        // Reached when a life has come back while the dialog is open; white removes the gray tint
        // given in addUI.
        go->setEnabled(true);
        go->setColor(engine::Color3B::WHITE);
    }
}

void MeatJurneyDialog::startVideoAds(engine::EventCustom*) {
    if (!video_requested) return;
    Qel::SoundUtils::getInstance().pauseBackgroundMusic();
}

void MeatJurneyDialog::finishVideoAds(engine::EventCustom*) {
    if (!video_requested) return;
    // Cleared before the reward, so that a repeated finish event cannot give a second life.
    video_requested = false;
    {
        // The life and the day of the video are one save: a crash between must not leave the
        // day's video unused after it gave its life.
        const Qel::SaveDataTransaction reward;
        gameClock()->addOneLife();
        gameClock()->saveWatchVideoadsAndJourneyTime();
    }
    Qel::SoundUtils::getInstance().resumeBackgroundMusic();
    // Run as an action of the dialog, so it is dropped if the dialog is removed before the delay
    // ends.
    runAction(engine::Sequence::create(engine::DelayTime::create(REBUILD_DELAY_SECONDS),
                                       engine::CallFunc::create([this] { rebuild(); })));
}

void MeatJurneyDialog::failedVideoAds(engine::EventCustom*) {
    if (!video_requested) return;
    video_requested = false;
    Qel::SoundUtils::getInstance().resumeBackgroundMusic();
    runAction(engine::Sequence::create(engine::DelayTime::create(REBUILD_DELAY_SECONDS),
                                       engine::CallFunc::create([] { engine::MessageBox(VIDEO_ERROR_MESSAGE, ""); })));
}

// The title sits on the layer, not the panel: it goes with the panel, or the rebuild would
// stack a second one.
void MeatJurneyDialog::rebuild() {
    // Null when the title's frame was not found, as addUI then goes on without a title.
    if (title) {
        title->removeFromParentAndCleanup(true);
        title = nullptr;
    }
    // Takes the description, the buttons and the countdown with it, since they are its children.
    // The pointer is reset before addUI, whose base call has to supply a new panel before anything
    // is placed on it.
    panel->removeFromParentAndCleanup(true);
    panel = nullptr;
    addUI();
}
