/*
 * Lays an invisible touch area over a meat-count panel and turns a valid tap into the model's
 * pressed step plus an event. init() sizes the sprite from the panel picture and decides once
 * whether it listens at all. A touch that passes UnlockTouchRule reaches judgeForTouch(), which
 * stores the step before it dispatches the notice.
 */
#include "UnlockMeatNumberSprite.h"

#include <new>

#include "GameDirector.h"
#include "SoundUtils.h"
#include "UnlockModel.h"
#include "UnlockTouchRule.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

}  // namespace

UnlockMeatNumberSprite* UnlockMeatNumberSprite::create(const MeatNumber& item) {
    return engine::initOrDelete(new (std::nothrow) UnlockMeatNumberSprite(item));
}

bool UnlockMeatNumberSprite::init() {
    if (!engine::Sprite::init()) return false;
    // Invisible, the size of a whole panel.
    if (auto* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(_PANEL_FILENAME)) {
        // The original size counts the transparent border a packed sheet may trim away, so the
        // area matches the full panel.
        const engine::Size size = frame->getOriginalSize();
        setTextureRect(engine::Rect(0, 0, size.width, size.height));
    }
    setOpacity(0);
    // Tested once, here: with step 1 bought and step 2 not, step 2 gets the listener, while steps
    // 1 and 3 get none. After a purchase, the next step reacts only through a newly created
    // sprite.
    if (!model()->isMeatNumberEnable(meat_number) && model()->isPrevMeatNumberEnable(meat_number)) addTouchEvent();
    return true;
}

void UnlockMeatNumberSprite::addTouchEvent() {
    UnlockTouchRule::addTouchEvent(
        this, _ENABLE_TOUCH_LENGTH, [] { return true; }, [this](engine::Touch* touch) { judgeForTouch(touch); });
}

void UnlockMeatNumberSprite::judgeForTouch(engine::Touch* touch) {
    if (!UnlockTouchRule::endsOn(this, touch)) return;
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_ITEM_SELECT);
    // Stored before the dispatch, because listeners run inside that call and may read the pressed
    // step at once.
    model()->set_pressed_meat_number(meat_number);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(UnlockModel::NOTICE_TAP_LOCKED_ITEM);
}
