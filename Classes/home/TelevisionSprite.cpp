/*
 * Switches a sprite between off, blinking and thanks pictures as the home model's notices arrive,
 * and passes accepted taps back to the model. Notices and touches are separate paths: a notice
 * changes the picture and may open the tutorial, while a tap changes no picture here. Both kinds
 * of listener are added once the screen has entered, and the notice listeners are taken off again
 * when it starts to leave.
 */
#include "TelevisionSprite.h"

#include <new>

#include "EntityManager.h"
#include "GameDirector.h"
#include "HomeSpriteFrames.h"
#include "MainGameModel.h"
#include "MainGameScenarioModel.h"
#include "PlayerState.h"
#include "SingleButtonDialog.h"
#include "SoundUtils.h"
#include "StringUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Touch.h"

namespace {

// Time for one picture, so a full lit and off blink takes 1 s.
constexpr float BLINK_FRAME_TIME = 0.5f;

MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }
PlayerState* player() { return EntityManager::getInstance().get_player_state(); }

void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

}  // namespace

TelevisionSprite::~TelevisionSprite() = default;

TelevisionSprite* TelevisionSprite::create() {
    engine::SpriteFrame* frame = HomeSpriteFrames::find(FRAME_OFF);
    if (!frame) return nullptr;
    return engine::initOrDelete(new (std::nothrow) TelevisionSprite(), &TelevisionSprite::initWithSpriteFrame, frame);
}

bool TelevisionSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!engine::Sprite::initWithSpriteFrame(frame)) return false;
    preloadSounds();
    return true;
}

void TelevisionSprite::onEnterTransitionDidFinish() {
    engine::Sprite::onEnterTransitionDidFinish();
    addTouchEvent();
    addEventListner();
}

// The notice callbacks capture this sprite but are registered by event name alone, not tied to a
// node, so they have to be removed by hand before the sprite can go away.
void TelevisionSprite::onExitTransitionDidStart() {
    removeEventListner();
    unloadSounds();
    engine::Sprite::onExitTransitionDidStart();
}

// The effect has the same file name as RiceSprite's, so the sound is already loaded when a rice is
// tapped, and the unload on leaving covers the rice's sound too.
void TelevisionSprite::preloadSounds() { Qel::SoundUtils::getInstance().preloadEffect(EFFECT_RICE_GET); }

void TelevisionSprite::unloadSounds() { Qel::SoundUtils::getInstance().unloadEffect(EFFECT_RICE_GET); }

// The tap is judged where it ends, wherever it began.
void TelevisionSprite::addTouchEvent() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { judgeForTouch(touch); };
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void TelevisionSprite::addEventListner() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->addCustomEventListener(MainGameModel::NOTICE_ENABLE_TV,
                                   [this](engine::EventCustom* e) { enableDisplay(e); });
    events->addCustomEventListener(MainGameModel::NOTICE_THANKS_TV,
                                   [this](engine::EventCustom* e) { thanksDisplay(e); });
}

// Removal goes by event name, not by listener, so it also drops listeners that other code added
// under these two names.
void TelevisionSprite::removeEventListner() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    events->removeCustomEventListeners(MainGameModel::NOTICE_ENABLE_TV);
    events->removeCustomEventListeners(MainGameModel::NOTICE_THANKS_TV);
}

// Asks the model and the player state first and tests the position last. While the tutorial value
// is 0 a tap does nothing, so the first offer has to go through the tutorial dialog.
void TelevisionSprite::judgeForTouch(engine::Touch* touch) {
    if (!model()->isTelevisionTouchEnabled()) return;
    if (model()->isDisableMeatTouch()) return;
    if (player()->get_tutorial_tv_done() == 0) return;
    engine::Node* parent = getParent();
    if (!parent || !getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return;
    model()->touchTelevisionSprite();
}

// Only the actions stop here: the touch and event listeners stay.
void TelevisionSprite::enableDisplay(engine::EventCustom*) {
    // Drops a running blink, so repeated notices do not stack, and also a pending return to the
    // off picture. If the offer comes 1 s into the 3 s of thanks, blinking starts at once and is
    // not cut off 2 s later.
    stopAllActions();
    setSpriteFrame(FRAME_LIT);
    runAction(engine::RepeatForever::create(HomeSpriteFrames::animate({FRAME_LIT, FRAME_OFF}, BLINK_FRAME_TIME)));
    if (player()->get_tutorial_tv_done() == 0 && !player()->get_is_replacing_to_journey()) addTutorialDialog();
}

void TelevisionSprite::thanksDisplay(engine::EventCustom*) {
    // An endless blink left running would paint over the thanks picture.
    stopAllActions();
    setSpriteFrame(FRAME_THANKS);
    runAction(engine::Sequence::create(engine::DelayTime::create(THANKS_TIME),
                                       engine::CallFunc::create([this] { setSpriteFrame(FRAME_OFF); }), nullptr));
}

void TelevisionSprite::addTutorialDialog() {
    engine::Node* parent = getParent();
    if (!parent) return;
    // The callback captures nothing, so it does not depend on this sprite still existing when the
    // button is pressed. It records the tutorial as done and then sends the notice that ends the
    // highlight.
    SingleButtonDialog* dialog = SingleButtonDialog::create(Qel::StringUtils::loadText("tutorial_watch_tv"), 2, [] {
        player()->doneTvTutorial();
        dispatch(MainGameScenarioModel::NOTICE_TUTORIAL_HIGHLIGHT_DISABLE);
    });
    if (!dialog) return;
    // Added to the parent, not to this sprite, so the dialog does not take on the television's
    // position or scale. The highlight is requested only after the dialog is in place; without a
    // parent or a dialog neither notice is sent.
    parent->addChild(dialog, z_order_manager.getModalCurrent());
    dispatch(NOTICE_TUTORIAL_HIGHLIGHT_TV);
}
