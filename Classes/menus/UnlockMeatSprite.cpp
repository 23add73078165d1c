/*
 * Shows a meat's shop picture, takes taps on it and hands the tapped meat to the model. create()
 * needs the picture's frame, and initWithSpriteFrame() then adds the listener and, during the
 * tutorial, the arrow. A tap passes reactsNow() and UnlockTouchRule before judgeForTouch() stores
 * the meat and sends the notice that makes the shop open a dialog.
 */
#include "UnlockMeatSprite.h"

#include <new>

#include "ArrowSprite.h"
#include "GameDirector.h"
#include "ImageUtils.h"
#include "SoundUtils.h"
#include "UnlockModel.h"
#include "UnlockTouchRule.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

}  // namespace

UnlockMeatSprite* UnlockMeatSprite::create(const Meat& meat) {
    const std::string name = meat.getUnlockFileName();
    engine::SpriteFrame* frame = Qel::ImageUtils::findSpriteFrame(name);
    // Tested before anything is allocated; callers must be ready for null.
    if (!frame) return nullptr;
    return engine::initOrDelete(new (std::nothrow) UnlockMeatSprite(meat), &UnlockMeatSprite::initWithSpriteFrame,
                                frame);
}

bool UnlockMeatSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!engine::Sprite::initWithSpriteFrame(frame)) return false;
    addTouchEvent();
    if (!model()->isDoneTutorial() && meat.get_code() == TUTORIAL_MEAT_CODE) addTutorialArrow();
    return true;
}

void UnlockMeatSprite::addTouchEvent() {
    // The condition is passed as a function and asked at the end of a touch, so areas made during
    // the tutorial start to react once it is done, without being rebuilt.
    UnlockTouchRule::addTouchEvent(
        this, _ENABLE_TOUCH_LENGTH, [this] { return reactsNow(); },
        [this](engine::Touch* touch) { judgeForTouch(touch); });
}

bool UnlockMeatSprite::reactsNow() const {
    return model()->isDoneTutorial() || meat.get_code() == TUTORIAL_MEAT_CODE;
}

void UnlockMeatSprite::addTutorialArrow() {
    ArrowSprite* arrow = ArrowSprite::create(0, 1);
    if (!arrow) return;
    arrow->setFlippedX(true);
    // With centred anchors the arrow sits right under the picture: for a picture 120 wide and an
    // arrow 60 high it goes to (60, -30), its top edge on the picture's bottom edge. As a child of
    // the area it disappears together with it.
    arrow->setPosition(getContentSize().width / 2, -arrow->getContentSize().height / 2);
    addChild(arrow);
}

void UnlockMeatSprite::judgeForTouch(engine::Touch* touch) {
    if (!UnlockTouchRule::endsOn(this, touch)) return;
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_ITEM_SELECT);
    // The pressed meat must be set first: UnlockMeatsScene::showUnlockDialog() reads it back from
    // the model while the event is being dispatched.
    model()->set_pressed_meat(meat);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(UnlockModel::NOTICE_TAP_LOCKED_ITEM);
}
