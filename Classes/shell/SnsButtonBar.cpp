/*
 * Lays out a row of share buttons, with a save button at the end unless no_save is set, and passes
 * a tap to the matching social or image call. init has to measure the bar before adding buttons,
 * because getSnsBarSize also stores the width and gap from which getSnsButtonPosition works.
 * Outcomes arrive apart from the tap, through shareDone and shareCancel, which run the callbacks
 * given to create.
 */
#include "SnsButtonBar.h"

#include <new>

#include "ImageUtils.h"
#include "SocialUtils.h"
#include "StringUtils.h"
#include "engine/Button.h"
#include "engine/MessageBox.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace {

std::string frameStem(SnsButtonBar::SNS_TYPE type) {
    switch (type) {
        case 0: return "button_sns_f";
        case 1: return "button_sns_t";
        case 2: return "button_sns_L";
        case 3: return "button_sns_i";
        default: return "button_sns_s";
    }
}

}  // namespace

SnsButtonBar::SnsButtonBar(const std::string& message, const std::string& imagePath, int incentiveType, bool noSave,
                           const std::function<void()>& doneCallback, const std::function<void()>& cancelCallback)
    : message(message),
      image_path(imagePath),
      no_save(noSave),
      done_callback(doneCallback),
      cancel_callback(cancelCallback),
      incentive_type(incentiveType) {}

SnsButtonBar* SnsButtonBar::create(const std::string& message, const std::string& imagePath, int incentiveType,
                                   bool noSave, const std::function<void()>& doneCallback,
                                   const std::function<void()>& cancelCallback) {
    return engine::initOrDelete(
        new (std::nothrow) SnsButtonBar(message, imagePath, incentiveType, noSave, doneCallback, cancelCallback));
}

bool SnsButtonBar::init() {
    if (!engine::Sprite::init()) return false;
    setContentSize(getSnsBarSize());
    for (SNS_TYPE type = 0; type < 4; ++type) addSnsButton(type);
    // The save button has the highest type and so the last place; leaving it out opens no hole in
    // the row.
    if (!no_save) addSnsButton(4);
    return true;
}

engine::Size SnsButtonBar::getSnsBarSize() {
    engine::Size button;
    // The unpressed frame of type 0 stands for every button's size. If it is not in the cache, the
    // default size is used.
    if (engine::SpriteFrame* frame =
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(getSnsButtonFileName(0, false))) {
        button = frame->getOriginalSize();
    }
    button_width = button.width;
    button_gap = button.width * 0.1f;
    const int count = no_save ? BUTTON_COUNT - 1 : BUTTON_COUNT;
    // There is one gap fewer than there are buttons: at a width of 100 the gap is 10, and a count
    // of 5 gives 500 + 40 = 540.
    return engine::Size(static_cast<float>(count) * button_width + static_cast<float>(count - 1) * button_gap,
                        button.height);
}

std::string SnsButtonBar::getSnsButtonFileName(SNS_TYPE type, bool pressed) {
    return frameStem(type) + (pressed ? "2.png" : "1.png");
}

engine::Vec2 SnsButtonBar::getSnsButtonPosition(SNS_TYPE type) {
    // A type outside the range gets the place just past the last slot. For a valid one, type 2 at
    // width 100 and gap 10 gives x = 220.
    const int slot = type >= 0 && type < BUTTON_COUNT ? type : BUTTON_COUNT;
    return engine::Vec2(static_cast<float>(slot) * (button_width + button_gap), 0);
}

void SnsButtonBar::addSnsButton(SNS_TYPE type) {
    const std::string normal = getSnsButtonFileName(type, false);
    auto* button = engine::ui::Button::create(normal, getSnsButtonFileName(type, true), normal,
                                              engine::ui::TextureResType::PLIST);
    button->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    button->setPosition(getSnsButtonPosition(type));
    button->addTouchEventListener([this, type](engine::Ref* sender, engine::ui::Widget::TouchEventType event) {
        if (event != engine::ui::Widget::TouchEventType::ENDED) return;
        // The cast holds because this listener is attached only to the button created above.
        auto* pressed = static_cast<engine::ui::Button*>(sender);
        // A post may come back to the game at once and take the bar off the screen.
        engine::RefGuard keepAlive(this);
        pressed->setEnabled(false);
        pushSnsButton(type);
        // The button is used again after the post, which is why the guard must cover the whole
        // callback: the bar keeps its child buttons alive.
        pressed->setEnabled(true);
    });
    addChild(button);
}

void SnsButtonBar::pushSnsButton(SNS_TYPE type) {
    // Stored before the switch, so that the type is already on record if a post returns to the
    // game at once. It is stored for a photo album save as well.
    Qel::SocialUtils::saveIncentiveType(incentive_type);
    switch (type) {
        case 0: Qel::SocialUtils::postFacebook(message, image_path); break;
        case 1: Qel::SocialUtils::postTwitter(message, image_path); break;
        case 2: Qel::SocialUtils::postLine(message, image_path); break;
        case 3: Qel::SocialUtils::postInstagram(message, image_path); break;
        // Only the picture goes to the album; the message is not used.
        case 4: Qel::ImageUtils::saveToPhotoAlbum(image_path); break;
        default: engine::MessageBox(Qel::StringUtils::loadText("error_sns_share"), "ERROR"); break;
    }
}

void SnsButtonBar::shareDone(engine::EventCustom*) {
    // Calling an empty std::function throws, so a bar created without this callback skips the
    // call.
    if (done_callback) done_callback();
}

// Only the callback runs here; the incentive type saved by the tap is left as it was.
void SnsButtonBar::shareCancel(engine::EventCustom*) {
    if (cancel_callback) cancel_callback();
}
