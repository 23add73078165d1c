/*
 * Runs the visible side of a talk. Notices from the model arrive through custom event listeners; a
 * script line is then turned into an item by its effect, laid hidden at the bottom of the column,
 * and revealed through scrollFinish, directly or after text_layer has moved up. balloon_bottom is
 * kept in text_layer's own coordinates, so scrolling does not change it and it keeps falling as
 * the talk grows. Each path through a line has to end in scrollFinish, because the model ignores
 * taps until it is told that the line is shown.
 */
#include "TalkSceneBase.h"

#include <algorithm>

#include "AdsUtils.h"
#include "AutostretchLabel.h"
#include "CameraButton.h"
#include "ImageUtils.h"
#include "SnsButtonBar.h"
#include "SoundUtils.h"
#include "StoryAnimation.h"
#include "TalkBalloon.h"
#include "TalkModelBase.h"
#include "UiUtils.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/NodeAnimation.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

engine::Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }
engine::Vec2 visibleOrigin() { return engine::Director::getInstance()->getVisibleOrigin(); }

// How far the node's children reach below its bottom edge (a share bar hangs there).
float reachBelow(engine::Node* node) {
    // Starting from 0 drops children that stay above the edge: a share bar whose lowest point is
    // -60 gives 60, an icon standing on the edge gives 0.
    float below = 0;
    for (engine::Node* child : node->getChildren()) below = std::max(below, -child->getBoundingBox().getMinY());
    return below;
}

}  // namespace

bool TalkSceneBase::init() {
    if (!engine::Layer::init()) return false;
    preloadSounds();
    addUI();
    return true;
}

void TalkSceneBase::preloadSounds() {}

void TalkSceneBase::unloadSounds() { Qel::SoundUtils::getInstance().stopBackgroundMusic(); }

void TalkSceneBase::addUI() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    if (auto* background = engine::Sprite::create(Qel::ImageUtils::getBgFilePath(BG_FILE))) {
        background->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        addChild(background, zorder_manager.getBgCurrent());
    }
    // The column has a layer of its own so that it can scroll while the background and the top bar
    // stand still.
    text_layer = engine::Layer::create();
    addChild(text_layer, zorder_manager.getZoneCurrent(1));
    addTopBar();
}

void TalkSceneBase::addTopBar() {
    const engine::Size size = visibleSize();
    const engine::Vec2 origin = visibleOrigin();
    // Without its picture the bar is an empty sprite, so the titles still have a parent.
    top_bar = engine::Sprite::createWithSpriteFrameName(TOP_BAR_FRAME);
    if (!top_bar) top_bar = engine::Sprite::create();
    top_bar->setAnchorPoint(engine::Vec2(0, 1));
    top_bar->setPosition(origin.x, origin.y + size.height);
    addChild(top_bar, zorder_manager.getUiCurrent());

    if (auto* camera = CameraButton::create(0)) {
        const engine::Size bar = top_bar->getContentSize();
        camera->setAnchorPoint(engine::Vec2(0, 0.5f));
        // The camera is a child of the scene, not of the bar, so its place is worked out from the
        // bar's top-left anchor: for a bar of 640 x 88 it is 12.8 to the right and 44 down.
        camera->setPosition(top_bar->getPositionX() + 0.02f * bar.width, top_bar->getPositionY() - bar.height / 2);
        addChild(camera, zorder_manager.getUiCurrent());
    }
}

void TalkSceneBase::onEnterTransitionDidFinish() {
    Qel::AdsUtils::getInstance().disableBannerAds();
    engine::Layer::onEnterTransitionDidFinish();
    // Notices and touches are taken only once the transition is over. The qualified call registers
    // the two base listeners even if a subclass overrides the method.
    TalkSceneBase::addEventListner();
    addTouchEvent();
}

void TalkSceneBase::onExitTransitionDidStart() {
    // Must mirror the registration: these listeners are not tied to the node's life, and their
    // lambdas hold a raw pointer to the scene.
    TalkSceneBase::removeEventListner();
    unloadSounds();
    engine::Layer::onExitTransitionDidStart();
}

void TalkSceneBase::addEventListner() {
    auto* events = getEventDispatcher();
    events->addCustomEventListener(TalkModelBase::NOTICE_TALK_NEXT_MESSAGE,
                                   [this](engine::EventCustom* event) { showNextMessage(event); });
    events->addCustomEventListener(TalkModelBase::NOTICE_TALK_END,
                                   [this](engine::EventCustom* event) { scenarioEnd(event); });
}

void TalkSceneBase::removeEventListner() {
    auto* events = getEventDispatcher();
    // Removal goes by name and takes out every listener of the notice, whoever registered it.
    events->removeCustomEventListeners(TalkModelBase::NOTICE_TALK_NEXT_MESSAGE);
    events->removeCustomEventListeners(TalkModelBase::NOTICE_TALK_END);
}

void TalkSceneBase::addTouchEvent() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // When displayTouchEvent returns true the touch is claimed and goes no further to listeners
    // below; on false it passes on.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return displayTouchEvent(touch, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void TalkSceneBase::showNextMessage(engine::EventCustom*) {
    // Only the sound is played here. An override has to fetch and lay the line as well, for
    // instance with showNextLineOf, or the model stays busy.
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_TALK);
}

void TalkSceneBase::selectTarget(Scenario& line) {
    switch (static_cast<int8_t>(line.get_effect())) {
        case 0:
            showText(line);
            break;
        case 1:
        case 2:
            showImage(line);
            break;
        case 3:
            showStamp(line);
            break;
        default:
            engine::log("[TalkSceneBase::selectTarget()] unkown case!");
            // Even an unknown effect has to report itself as shown, otherwise the model would wait
            // forever and the talk would stop.
            scrollFinish(nullptr);
            break;
    }
}

void TalkSceneBase::initBalloonBottom(const float& height) {
    balloon_started = true;
    const float barHeight = top_bar ? top_bar->getContentSize().height : 0.f;
    // The first item touches the top bar without a gap: a screen of 1136, a bar of 88 and an item
    // of 200 put the bottom at 848. A following item of 150 then gets 848 - 150 - 20 = 678.
    balloon_bottom = visibleSize().height - barHeight - height;
}

void TalkSceneBase::nextBalloonBottom(const float& height) { balloon_bottom = balloon_bottom - height - BALLOON_GAP; }

engine::Vec2 TalkSceneBase::getMessagePosition(const engine::Vec2& point) const {
    return engine::Vec2(point.x, point.y + balloon_bottom);
}

bool TalkSceneBase::layItem(engine::Node* item, Scenario& line) {
    // A missing item leaves the column's bottom untouched, so no hole appears where it would have
    // stood.
    if (!item || !text_layer) {
        scrollFinish(nullptr);
        return false;
    }
    const float height = item->getContentSize().height;
    if (balloon_started) {
        nextBalloonBottom(height);
    } else {
        initBalloonBottom(height);
    }
    item->setAnchorPoint(line.getAnchorPoint());
    // The column's bottom has to be moved before this, and the icon added after it, since the
    // icon's x depends on the item's position. The line's own y is an offset from the column's
    // bottom.
    item->setPosition(getMessagePosition(line.getBalloonPosition()));
    item->setVisible(false);
    item->setCascadeOpacityEnabled(true);
    text_layer->addChild(item);
    addIcon(item, line);
    return true;
}

void TalkSceneBase::showText(Scenario& line) {
    engine::Node* balloon = TalkBalloon::createText(line);
    if (layItem(balloon, line)) scrollTextLayer(balloon);
}

void TalkSceneBase::showImage(Scenario& line) {
    engine::Node* balloon = TalkBalloon::createImage(line);
    if (!layItem(balloon, line)) return;
    // Effect 2 is a picture to share. The bar must be added before scrollTextLayer, which counts
    // it both in balloon_bottom and in the height to scroll.
    if (static_cast<int8_t>(line.get_effect()) == 2) {
        addSnsButtonBar(line, balloon);
        addFullScreenImage(line);
    }
    scrollTextLayer(balloon);
}

void TalkSceneBase::showStamp(Scenario& line) {
    // A stamp stands in the column as a bare sprite with no balloon around it, at its own size.
    engine::Node* stamp = engine::Sprite::createWithSpriteFrameName(line.get_image_path());
    if (layItem(stamp, line)) scrollTextLayer(stamp);
}

void TalkSceneBase::addIcon(engine::Node* node, Scenario& line) {
    const int8_t role = static_cast<int8_t>(line.get_role());
    // Roles 2 and 3 have icons here, whereas the talk history gives one to role 2 only.
    if (role != 2 && role != 3) return;
    TalkBalloon::addIcon(node, line, line.getIconFileName());
}

void TalkSceneBase::addSnsButtonBar(Scenario& line, engine::Node* balloon) {
    const std::string picture = engine::FileUtils::getInstance()->fullPathForFilename("img/success/" + line.get_image_path());
    SnsButtonBar* bar = SnsButtonBar::create(
        line.get_sentence(), picture, 0, false, [] { engine::log("Done by SnsButtonBar"); },
        [] { engine::log("Cancel by SnsButtonBar"); });
    if (!bar) return;
    // Aligned under the balloon as the balloon is on its point (its right edge for the girl's,
    // centred for the narration), so that no button hangs off the screen.
    const float barHeight = bar->getContentSize().height;
    const engine::Vec2 anchor = line.getAnchorPoint();
    bar->setAnchorPoint(anchor);
    // As a child of the balloon the bar is hidden, shown and scrolled with it. With an anchor x of
    // 1 and a balloon 400 wide, its right edge sits at 400, the balloon's right edge.
    bar->setPosition(anchor.x * balloon->getContentSize().width, -barHeight);
    balloon->addChild(bar);
    // The bar's height counts as part of the item, so the next balloon starts below the buttons
    // and the scroll test sees the true bottom.
    balloon_bottom -= barHeight;
}

void TalkSceneBase::addFullScreenImage(Scenario line) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(line.get_image_path());
    if (!picture) return;  // a black veil with nothing to look at would only cost a tap
    engine::Node* scene = getScene();
    if (!scene) scene = this;
    auto* view = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255));
    // Replaces the alpha of 255 given at creation, so the talk shows faintly through the veil, at
    // 180 of 255.
    view->setOpacity(FULL_SCREEN_OPACITY);
    Qel::UiUtils::modalSetting(view, -1, true);
    const engine::Size size = scene->getContentSize();
    picture->setPosition(size.width / 2, size.height / 2);
    view->addChild(picture);
    // Added to the scene rather than to text_layer, so the view does not move when the column
    // scrolls.
    scene->addChild(view, zorder_manager.getModalCurrent());
}

void TalkSceneBase::scrollTextLayer(engine::Node* node) {
    // The item fits while its bottom is at least 30, so it is shown at once, within the same call.
    if (balloon_bottom >= SCROLL_THRESHOLD) {
        scrollFinish(node);
        return;
    }
    // The item's height with whatever hangs below it, so the next item keeps its gap.
    const float height = node->getContentSize().height + reachBelow(node);
    // The node is held as a raw pointer, so it must stay in text_layer until the scroll ends. The
    // model is still busy during this time, which keeps a second line from starting another move
    // on the same layer.
    text_layer->runAction(engine::Sequence::create(
        engine::MoveBy::create(SCROLL_DURATION, engine::Vec2(0, getMoveY(height))),
        engine::CallFunc::create([this, node] { scrollFinish(node); }), nullptr));
}

float TalkSceneBase::getMoveY(const float& height) {
    const float step = height + BALLOON_GAP;
    // This is the first item to cross the threshold, and only the missing part is scrolled. From a
    // bottom of 100, an item of 150 takes it to -70 and the layer moves by 100. A next item of 80
    // takes it to -170, outside the range, so the layer moves by the full step of 100; the total
    // of 200 again leaves the bottom at 30 on screen.
    if (SCROLL_THRESHOLD - step < balloon_bottom && balloon_bottom < SCROLL_THRESHOLD) {
        return SCROLL_THRESHOLD - balloon_bottom;
    }
    return step;
}

void TalkSceneBase::showNextLineOf(TalkModelBase* model) {
    Scenario line = model->getNextScenario();
    selectTarget(line);
}

void TalkSceneBase::finishShowing(engine::Node* node, TalkModelBase* model) {
    // The node is null for a line that laid nothing; the model must be freed all the same.
    if (node) node->setVisible(true);
    model->finishOutputScreen();
}

AutostretchLabel* TalkSceneBase::addTopBarTitle(const std::string& text) {
    AutostretchLabel* title = Qel::UiUtils::createStandardLabel(text, 32);
    if (!title) return nullptr;
    // Needs addTopBar to have run; its fallback sprite ensures that there is a bar even when the
    // picture is missing.
    const engine::Size bar = top_bar->getContentSize();
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    title->setPosition(bar.width / 2, bar.height / 2);
    title->setTextColor(engine::Color4B::BLACK);
    top_bar->addChild(title);
    return title;
}

engine::Node* TalkSceneBase::playHangingAnimation(const std::string& stem, const std::function<void()>& lastFrame,
                                                  int tag, const std::function<void(engine::Frame*)>& frameEvent) {
    return StoryAnimation::play(
        stem, this,
        [this, tag](engine::Node* node) {
            // Anchored at its top centre, so animations of differing heights all hang from the
            // layer's top edge. The tag lets a caller find the node again later.
            node->setAnchorPoint(engine::Vec2(0.5f, 1));
            node->setPosition(getContentSize().width / 2, getContentSize().height);
            addChild(node, zorder_manager.getModalCurrent(), tag);
        },
        lastFrame, frameEvent);
}

std::function<void(engine::Frame*)> TalkSceneBase::resultSounds(const std::string& startEffect,
                                                                const std::string& resultEffect) {
    // Both names are captured by value, because the returned function is called long after the
    // arguments are gone.
    return [startEffect, resultEffect](engine::Frame* frame) {
        auto* event = dynamic_cast<engine::EventFrame*>(frame);
        // Frames of other kinds, and events with other names, are ignored.
        if (!event) return;
        Qel::SoundUtils& sound = Qel::SoundUtils::getInstance();
        if (event->getEvent() == "effect_start") {
            sound.playEffect(startEffect);
        } else if (event->getEvent() == "effect_result") {
            // The stop must come before the new sound, or it would cut off the result sound
            // itself.
            sound.stopLastPlayedEffect();
            sound.playEffect(resultEffect);
        }
    };
}
