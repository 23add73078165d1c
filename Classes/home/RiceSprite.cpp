/*
 * Builds a sprite that drifts left and reports a tap to the home model. Once its screen has
 * finished entering, it registers a touch listener and starts one combined action; whichever ends
 * first, the crossing or a successful tap, removes the sprite. The type chosen at creation decides
 * both the picture and which model call a tap makes.
 */
#include "RiceSprite.h"

#include <new>

#include "GameDirector.h"
#include "HomeSpriteFrames.h"
#include "MainGameModel.h"
#include "SoundUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/Touch.h"

namespace {

// One bob is 0.5 s up and 0.5 s down, so five bobs last 5 s, the same as CROSSING_TIME. Change
// these together, or the bobbing and the drift end at different moments.
constexpr float BOB_HEIGHT = 50.0f;
constexpr float BOB_HALF_TIME = 0.5f;
constexpr unsigned int BOB_COUNT = 5;

const std::string FRAME_NORMAL = "p_rice.png";
const std::string FRAME_AMAZING = "p_rice2.png";

MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }

}  // namespace

RiceSprite::RiceSprite(const RiceType& type) : rice_type(type) {}

RiceSprite::~RiceSprite() = default;

// The frame is looked up before anything is allocated, so a missing frame returns null with no
// sprite to clean up.
RiceSprite* RiceSprite::create(const RiceType& type) {
    engine::SpriteFrame* frame = HomeSpriteFrames::find(getRiceImageName(type));
    if (!frame) return nullptr;
    return engine::initOrDelete(new (std::nothrow) RiceSprite(type), &RiceSprite::initWithSpriteFrame, frame);
}

bool RiceSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!engine::Sprite::initWithSpriteFrame(frame)) return false;
    preloadSounds();
    return true;
}

void RiceSprite::onEnterTransitionDidFinish() {
    engine::Sprite::onEnterTransitionDidFinish();
    addTouchEvent();
    runRiceAnimation();
}

// The effect is not unloaded here: a tapped rice plays it and goes at once, and unloading
// would cut the sound. The home screen unloads it when it goes.
void RiceSprite::onExitTransitionDidStart() { engine::Sprite::onExitTransitionDidStart(); }

void RiceSprite::preloadSounds() { Qel::SoundUtils::getInstance().preloadEffect(EFFECT_RICE_GET); }

void RiceSprite::unloadSounds() { Qel::SoundUtils::getInstance().unloadEffect(EFFECT_RICE_GET); }

std::string RiceSprite::getRiceImageName(const RiceType& type) {
    return type == AMAZING ? FRAME_AMAZING : FRAME_NORMAL;
}

// Taken only by a touch that begins on it, not by a finger sliding onto it.
void RiceSprite::addTouchEvent() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        judgeForTouch(touch);
        return true;
    };
    listener->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    listener->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// The bounding box is in the parent's coordinates, so the touch is converted to the parent's space
// before the test.
void RiceSprite::judgeForTouch(engine::Touch* touch) {
    if (model()->isDisableMeatTouch()) return;
    if (is_touched) return;
    engine::Node* parent = getParent();
    if (!parent || !getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return;
    // Set before the model is called, so a second finger or a nested call cannot count the same
    // rice twice.
    is_touched = true;
    // Removal from the parent can drop the last reference, so the guard holds the sprite until
    // this method returns.
    engine::RefGuard keepAlive(this);
    if (rice_type != NORMAL) {
        model()->touchedOnAmazingRice();
    } else {
        model()->touchedOnRice();
    }
    Qel::SoundUtils::getInstance().playEffect(EFFECT_RICE_GET);
    stopAllActions();
    unscheduleAllCallbacks();
    removeFromParentAndCleanup(true);
}

void RiceSprite::runRiceAnimation() {
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    auto* bob = engine::Sequence::create(engine::MoveBy::create(BOB_HALF_TIME, engine::Vec2(0, BOB_HEIGHT)),
                                         engine::MoveBy::create(BOB_HALF_TIME, engine::Vec2(0, -BOB_HEIGHT)), nullptr);
    // Moves one visible width plus two sprite widths: at 640 wide with a 100 wide sprite, x
    // changes by -840.
    auto* drift = engine::MoveBy::create(CROSSING_TIME, engine::Vec2(-width - 2 * getContentSize().width, 0));
    runAction(engine::Sequence::create(engine::Spawn::create(drift, engine::Repeat::create(bob, BOB_COUNT), nullptr),
                                       engine::RemoveSelf::create(true), nullptr));
}
