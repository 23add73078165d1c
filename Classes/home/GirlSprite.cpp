/*
 * Turns the home model's events into actions on one sprite and reports back when they end. A move
 * request passes through move(), which declines it, walks or plays a waiting animation; the flag
 * is_move_pending ties the end of that action to a single answer, even when eatingAction()
 * interrupts it. Listeners exist only between the end of the enter transition and the start of the
 * exit transition. The balloon's path is asynchronous: tapRiceBalloon() requests a screenshot,
 * capture() plays the flash and finishFlash() opens the share dialog, with a reference to the
 * sprite held across each wait.
 */
#include "GirlSprite.h"

#include <memory>
#include <new>

#include "CameraButton.h"
#include "GameDirector.h"
#include "HomeSpriteFrames.h"
#include "ImageUtils.h"
#include "MainGameModel.h"
#include "MeatSprite.h"
#include "Men.h"
#include "SnsShareDialog.h"
#include "SocialUtils.h"
#include "SoundUtils.h"
#include "StringUtils.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/Capture.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/DrawNode.h"
#include "engine/EventDispatcher.h"
#include "engine/MessageBox.h"
#include "engine/NodeAnimation.h"
#include "engine/TextureCache.h"

namespace {

constexpr float WALK_TIME = 0.5f;
constexpr float SIDE_SHIFT = 0.05f;  // of the parent's width, left or right of the middle
constexpr float WAITING_FRAME_TIME = 0.2f;
constexpr float SWEAT_FRAME_TIME = 0.2f;
constexpr float BALLOON_FRAME_TIME = 0.5f;
constexpr float STENCIL_ALPHA_THRESHOLD = 0.01f;

const std::string BALLOON_FRAME = "p_sharerice01.png";
const std::string BALLOON_FRAME_2 = "p_sharerice02.png";

MainGameModel* model() { return GameDirector::getInstance().get_main_game_model(); }

void dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

// One reference to the girl for as long as the holder (and its copies) live.
std::shared_ptr<GirlSprite> holdOn(GirlSprite* girl) {
    girl->retain();
    return std::shared_ptr<GirlSprite>(girl, [](GirlSprite* g) { g->release(); });
}

// The events she listens to and her answer to each, in the order they are registered.
struct Listened {
    const std::string* name;
    void (GirlSprite::*reaction)(engine::EventCustom*);
};
// Registration and removal both walk this table, so an event added here is covered by both. It
// stores the addresses of the names, not copies.
const Listened LISTENED_EVENTS[] = {{&MainGameModel::NOTICE_MOVE_GIRL_MID, &GirlSprite::moveMiddle},
                                    {&MainGameModel::NOTICE_MOVE_GIRL_LEFT, &GirlSprite::moveLeft},
                                    {&MainGameModel::NOTICE_MOVE_GIRL_RIGHT, &GirlSprite::moveRight},
                                    {&MainGameModel::NOTICE_TAKING_IN_MEAT, &GirlSprite::eatingAction},
                                    {&MeatSprite::NOTICE_GIRL_SWEATING, &GirlSprite::sweating}};

}  // namespace

// Her girl is fixed here, so the animations and the destructor keep using the frames she was built
// with even if the model's current girl changes.
GirlSprite::GirlSprite(const std::string& code) : girl(code) {}

GirlSprite::~GirlSprite() {
    // Uses the same test as create(), but asked now: the frames are dropped only if the model's
    // current and previous girl differ at this moment.
    if (!model()->equalCurrentAndPreviousGirl()) girl.removeSpriteFrame();
    // The silhouette hangs on her parent, not on her, so it would outlive her without this call.
    removeClippingNode();
}

GirlSprite* GirlSprite::create() {
    const Girl current = model()->getCurrentGirl();
    // Loading has to come before the lookup below, which finds only frames that are already
    // cached.
    if (!model()->equalCurrentAndPreviousGirl()) current.loadSpriteFrame();
    engine::SpriteFrame* frame = HomeSpriteFrames::find(current.getFileName(Girl::STAND));
    if (!frame) return nullptr;
    return engine::initOrDelete(new (std::nothrow) GirlSprite(current.get_code()), &GirlSprite::initWithSpriteFrame,
                                frame);
}

bool GirlSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!engine::Sprite::initWithSpriteFrame(frame)) return false;
    preloadSounds();
    return true;
}

void GirlSprite::onEnterTransitionDidFinish() {
    engine::Sprite::onEnterTransitionDidFinish();
    addEventListner();
}

void GirlSprite::onExitTransitionDidStart() {
    removeEventListner();
    unloadSounds();
    engine::Sprite::onExitTransitionDidStart();
}

void GirlSprite::preloadSounds() { Qel::SoundUtils::getInstance().preloadEffect(EFFECT_EATING); }

void GirlSprite::unloadSounds() { Qel::SoundUtils::getInstance().unloadEffect(EFFECT_EATING); }

void GirlSprite::addEventListner() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (const Listened& entry : LISTENED_EVENTS) {
        const auto reaction = entry.reaction;
        // The listener captures a bare pointer to her, which is why removeEventListner() must run
        // before she goes away.
        events->addCustomEventListener(*entry.name, [this, reaction](engine::EventCustom* e) { (this->*reaction)(e); });
    }
}

void GirlSprite::removeEventListner() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // Removal is by event name, not by listener, so it also takes away listeners that other
    // objects registered under these names.
    for (const Listened& entry : LISTENED_EVENTS) events->removeCustomEventListeners(*entry.name);
}

void GirlSprite::moveMiddle(engine::EventCustom*) { move(MIDDLE, 0); }

void GirlSprite::moveLeft(engine::EventCustom*) { move(LEFT, -SIDE_SHIFT); }

void GirlSprite::moveRight(engine::EventCustom*) { move(RIGHT, SIDE_SHIFT); }

// Every request gets exactly one answer: now when it is declined, else when the walk or the
// waiting animation ends (or when eating cuts it short).
void GirlSprite::move(GirlPosition place, float shift) {
    engine::Node* parent = getParent();
    // A running action also covers eating, so a request that arrives during a meal is declined.
    // The model is still told, because it waits for an answer before the next move.
    if (getNumberOfRunningActions() > 0 || !parent) {
        model()->moveGirlFinished();
        return;
    }
    if (isUnchangedPosition(place)) {
        waitingAnimation();
        return;
    }
    position = place;
    const float width = parent->getContentSize().width;
    // With a parent 640 wide the middle is 320, left is 320 - 32 = 288 and right is 352. The
    // target is computed from the parent's middle, not from where she stands, so shifts do not add
    // up.
    moveGirl(width / 2 + width * shift);
}

bool GirlSprite::isUnchangedPosition(GirlPosition place) const { return place == position; }

void GirlSprite::moveGirl(float x) {
    is_move_pending = true;
    runAction(engine::Sequence::create(
        engine::EaseBackInOut::create(engine::MoveTo::create(WALK_TIME, engine::Vec2(x, getPositionY()))),
        engine::CallFunc::create([this] { answerMove(); }), nullptr));
}

// Stands in for a walk of no length: two poses of 0.2 seconds each, then the same answer as after
// a walk.
void GirlSprite::waitingAnimation() {
    is_move_pending = true;
    runAction(engine::Sequence::create(
        HomeSpriteFrames::animate({girl.getFileName(Girl::SECOND_POSE), girl.getFileName(Girl::STAND)},
                                  WAITING_FRAME_TIME),
        engine::CallFunc::create([this] { answerMove(); }), nullptr));
}

void GirlSprite::answerMove() {
    if (!is_move_pending) return;
    // Cleared before the model is told, so if that call leads back here the request is not
    // answered a second time.
    is_move_pending = false;
    model()->moveGirlFinished();
}

void GirlSprite::eatingAction(engine::EventCustom*) {
    // A walk or a waiting animation cut short is still answered.
    if (getNumberOfRunningActions() > 0) answerMove();
    // This also discards the closing callback of a walk, hence the answer beforehand. While the
    // old action still counts as running, a move requested from within that answer is declined
    // rather than started and then killed here.
    stopAllActions();
    unscheduleAllCallbacks();
    const float delay = model()->getPreySpeed();
    engine::ActionInterval* eating =
        HomeSpriteFrames::animate({girl.getFileName(Girl::EATING_1), girl.getFileName(Girl::EATING_2),
                                   girl.getFileName(Girl::SECOND_POSE), girl.getFileName(Girl::STAND)},
                                  delay);
    engine::CallFunc* sound =
        engine::CallFunc::create([] { Qel::SoundUtils::getInstance().playEffect(EFFECT_EATING); });
    // The sound starts together with the first frame, and takeFinished() follows when the frames
    // are through. At a delay of 0.2 the four frames take 0.8 seconds, at 0.1 only 0.4.
    runAction(engine::Sequence::create(engine::Spawn::create(eating, sound, nullptr),
                                       engine::CallFunc::create([] { model()->takeFinished(); }), nullptr));
}

void GirlSprite::sweating(engine::EventCustom*) {
    engine::Node* parent = getParent();
    if (!parent) return;
    engine::Sprite* sweat = engine::Sprite::createWithSpriteFrameName("p_ase1.png");
    if (!sweat) return;
    const engine::Size& size = getContentSize();
    const float scale = getScale();
    // The offsets are scaled by hand because the drop is placed in the parent's coordinates. For a
    // girl of 200 x 400 at scale 0.5 standing at (320, 100) it appears at (362, 240).
    sweat->setPosition(getPositionX() + size.width * scale * 0.42f, getPositionY() + size.height * scale * 0.7f);
    parent->addChild(sweat, getLocalZOrder());
    // The action runs on the drop, not on her, so sweating neither blocks a move request nor is
    // stopped by a meal. After four frames, 0.8 seconds, the drop removes itself.
    sweat->runAction(engine::Sequence::create(
        HomeSpriteFrames::animate({"p_ase1.png", "p_ase2.png", "p_ase1.png", "p_ase2.png"}, SWEAT_FRAME_TIME),
        engine::RemoveSelf::create(true), nullptr));
}

void GirlSprite::clippingWhite() {
    engine::Node* parent = getParent();
    if (!parent) return;
    // Any earlier silhouette goes first, so she never has more than one.
    removeClippingNode();
    // Taken from the frame shown right now, so the outline is that of her present pose and does
    // not follow later ones.
    engine::Sprite* stencil = engine::Sprite::createWithSpriteFrame(getSpriteFrame());
    stencil->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    const float w = getContentSize().width * getScale();
    const float h = getContentSize().height * getScale();
    engine::DrawNode* white = engine::DrawNode::create();
    const engine::Vec2 corners[] = {{-w / 2, h}, {w / 2, h}, {w / 2, 0}, {-w / 2, 0}};
    white->drawPolygon(corners, 4, engine::Color4F::WHITE, 0, engine::Color4F::WHITE);
    engine::ClippingNode* clipping = engine::ClippingNode::create(stencil);
    // White is drawn only where the stencil's alpha exceeds this value, which cuts away the
    // transparent surroundings of her picture.
    clipping->setAlphaThreshold(STENCIL_ALPHA_THRESHOLD);
    clipping->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
    clipping->setScale(getScale());
    clipping->setPosition(getPosition());
    clipping->addChild(white);
    // Her own reference besides the parent's: the pointer stays valid even if the parent drops the
    // node first. removeClippingNode() gives it back.
    clipping->retain();
    clipping_node = clipping;
    parent->addChild(clipping, getLocalZOrder() - 1);
}

void GirlSprite::removeClippingNode() {
    if (!clipping_node) return;
    engine::ClippingNode* clipping = clipping_node;
    clipping_node = nullptr;
    if (clipping->getParent()) clipping->removeFromParentAndCleanup(true);
    clipping->release();
}

void GirlSprite::addRiceBalloon() {
    const float top = getContentSize().height;
    if (auto* button = engine::ui::Button::create(BALLOON_FRAME, BALLOON_FRAME, BALLOON_FRAME,
                                                  engine::ui::TextureResType::PLIST)) {
        button->setAnchorPoint(engine::Vec2::ANCHOR_TOP_RIGHT);
        // Anchored at its top right corner and placed at its own width, the button has its left
        // edge on her left edge and its top level with hers.
        button->setPosition(engine::Vec2(button->getContentSize().width, top));
        // Invisible but still touchable; it uses the same frame and place as the balloon sprite
        // below, so the touch area matches the picture.
        button->setOpacity(0);
        button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) tapRiceBalloon(sender);
        });
        addChild(button, button->getLocalZOrder(), BALLOON_BUTTON_TAG);
    }
    if (engine::Sprite* balloon = engine::Sprite::createWithSpriteFrameName(BALLOON_FRAME)) {
        balloon->setAnchorPoint(engine::Vec2::ANCHOR_TOP_RIGHT);
        balloon->setPosition(engine::Vec2(balloon->getContentSize().width, top));
        addChild(balloon, balloon->getLocalZOrder(), BALLOON_TAG);
        balloon->runAction(HomeSpriteFrames::animate({BALLOON_FRAME, BALLOON_FRAME_2}, BALLOON_FRAME_TIME));
    }
}

void GirlSprite::tapRiceBalloon(engine::Ref* sender) {
    // A disabled button takes no second tap, so only one capture is started.
    if (auto* button = dynamic_cast<engine::ui::Button*>(sender)) button->setEnabled(false);
    // Hidden before the capture is requested, so the balloon is not in the photograph.
    if (engine::Node* balloon = getChildByTag(BALLOON_TAG)) balloon->setVisible(false);
    dispatch(CameraButton::NOTICE_SCREEN_CAPTURE_BEFORE);
    // The capture completes on a later frame; she stays alive for it.
    std::shared_ptr<GirlSprite> self = holdOn(this);
    engine::utils::captureScreen([self](bool succeeded, const std::string& path) { self->capture(succeeded, path); },
                                 Qel::ImageUtils::SCREENSHOT_FILENAME);
}

void GirlSprite::capture(bool succeeded, const std::string& path) {
    // Sent ahead of every return below, so the event sent before the capture gets its counterpart
    // even when the capture fails or she has left.
    dispatch(CameraButton::NOTICE_SCREEN_CAPTURE_AFTER);
    if (!succeeded) {
        engine::MessageBox(Qel::StringUtils::loadText("error_capture"), "Error");
        return;
    }
    engine::Node* parent = getParent();
    if (!parent) return;  // she left the screen meanwhile: no flash, no dialog
    Qel::SoundUtils::getInstance().playEffect(CameraButton::EFFECT_SHUTTER);
    engine::Node* flash = engine::NodeAnimationLoader::createNode(CameraButton::FLASH_ANIMATION);
    engine::ActionTimeline* timeline =
        flash ? engine::NodeAnimationLoader::createTimeline(CameraButton::FLASH_ANIMATION) : nullptr;
    if (!timeline) {
        // Without its flash the photograph still leads to the dialog.
        finishFlash(nullptr, path);
        return;
    }
    parent->addChild(flash, z_order_manager.getModalCurrent());
    flash->runAction(timeline);
    std::shared_ptr<GirlSprite> self = holdOn(this);
    timeline->setLastFrameCallFunc([self, flash, path] { self->finishFlash(flash, path); });
    // Played once without looping, so the last frame, and with it finishFlash(), is reached a
    // single time.
    timeline->gotoFrameAndPlay(0, false);
}

void GirlSprite::finishFlash(engine::Node* flash, const std::string& path) {
    if (flash) flash->removeFromParentAndCleanup(true);
    // Each screenshot uses the same file name, so a texture cached under this path could still
    // show the previous photograph in the dialog.
    engine::Director::getInstance()->getTextureCache()->removeTextureForKey(path);
    engine::Node* parent = getParent();
    if (!parent) return;
    const std::string message = Qel::StringUtils::loadText("camera_message_two_shot");
    const std::string share =
        Qel::StringUtils::loadText("sns_share_message_two_shot_camera", model()->getStageMen().get_job());
    if (SnsShareDialog* dialog =
            SnsShareDialog::create(message, path, share, path, 0, false, 0, Qel::INCENTIVE_TYPE_AMAZING_RICE)) {
        parent->addChild(dialog, z_order_manager.getModalCurrent());
    }
    // Reached even when no dialog could be created, but not when she has lost her parent.
    model()->updateNextVisitMenTime();
}

void GirlSprite::removeRiceBalloon() {
    removeChildByTag(BALLOON_TAG, true);
    removeChildByTag(BALLOON_BUTTON_TAG, true);
}
