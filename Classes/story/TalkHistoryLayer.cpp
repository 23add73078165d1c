/*
 * Builds a scrollable transcript of one of the current stage's talks, complete before init
 * returns. The scripts are read from the last line to the first and stacked upward from the bottom
 * of the scroll view, so the first line ends up at the top without any height being measured
 * beforehand. The running height in total_height is both the place of the next balloon and, at the
 * end, the size of the scrolled content. The scroll view must be added before the messages,
 * because they find it by its tag.
 */
#include "TalkHistoryLayer.h"

#include <new>

#include "EntityManager.h"
#include "PlayerState.h"
#include "ScenariosList.h"
#include "SoundUtils.h"
#include "TalkBalloon.h"
#include "UiUtils.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Scale9Sprite.h"
#include "engine/ScrollView.h"

namespace {

engine::Size windowSize() { return engine::Director::getInstance()->getWinSize(); }

}  // namespace

TalkHistoryLayer* TalkHistoryLayer::create(ScenarioType type) {
    return engine::initOrDelete(new (std::nothrow) TalkHistoryLayer(type));
}

bool TalkHistoryLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B::BLACK)) return false;
    Qel::UiUtils::modalSetting(this, -1, false);
    // Set after the colour, since BLACK is itself opaque; 172 of 255 lets the screen beneath show
    // through.
    setOpacity(OPACITY);
    addScrollView();
    dispositionMessages();
    addCloseButton();
    return true;
}

// Leaves a strip of 100 below the view and 100 above it: a window 1136 high gives 936, from y 100
// to 1036.
float TalkHistoryLayer::getScrollViewHeight() const { return windowSize().height - 200; }

void TalkHistoryLayer::addScrollView() {
    auto* view = engine::ui::ScrollView::create();
    if (!view) return;
    const float width = windowSize().width;
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setBounceEnabled(false);
    view->setContentSize(engine::Size(width, getScrollViewHeight()));
    // The height stays 0 until the balloons are laid and their total is known.
    view->setInnerContainerSize(engine::Size(width, 0));
    view->setPosition(engine::Vec2(0, 100));
    addChild(view, 0, SCROLL_VIEW_TAG);
}

void TalkHistoryLayer::addCloseButton() {
    auto* button = engine::ui::Button::create("button_cancel1.png", "button_cancel1.png", "button_cancel1.png",
                                              engine::ui::TextureResType::PLIST);
    if (!button) return;
    const engine::Size window = windowSize();
    button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_RIGHT);
    // With the anchor on the right edge, a button 100 wide in a window 640 wide ends at x 620.
    button->setPosition(engine::Vec2(window.width - 0.2f * button->getContentSize().width, window.height - 50));
    button->addTouchEventListener([this, button](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        // Disabled before the removal so that a further touch cannot close the layer twice.
        button->setEnabled(false);
        Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_CLOSE);
        removeFromParentAndCleanup(true);
    });
    addChild(button, 1);
}

void TalkHistoryLayer::dispositionMessages() {
    const std::string stage = EntityManager::getInstance().get_player_state()->get_current_stage();
    ScenariosList list;
    switch (scenario_type) {
        case STORY:
            list.load(stage);
            dispositionMessages(list);
            break;
        case OPENING:
            // Stage "002" reads "002_start_2nd"; a stage "005" would read "005_start".
            list.load(stage == "002" ? stage + "_start_2nd" : stage + "_start");
            dispositionMessages(list);
            break;
        case BATTLE:
            // Laid from the bottom up: the battle talk ends up above its failure.
            list.load(stage + "_battle_fail");
            dispositionMessages(list);
            list.load(stage + "_battle");
            dispositionMessages(list);
            break;
        default:
            break;
    }
    auto* view = dynamic_cast<engine::ui::ScrollView*>(getChildByTag(SCROLL_VIEW_TAG));
    if (!view) return;
    const engine::Size size = view->getContentSize();
    if (total_height < size.height) {
        // A short talk hangs from the top of the area.
        view->setContentSize(engine::Size(size.width, total_height));
        // Raises the shrunk view by the height it lost, keeping its top edge in place: 500 of
        // content in a view of 936 moves y from 100 to 536, and the top stays at 1036.
        view->setPositionY(view->getPositionY() + size.height - total_height);
    }
    view->setInnerContainerSize(engine::Size(view->getInnerContainerSize().width, total_height));
}

void TalkHistoryLayer::dispositionMessages(ScenariosList& list) {
    while (!list.isScenarioEndReverse()) {
        Scenario line = list.getScenarioByAutoIncrementIndexReverse();
        dispositionMessage(line);
        // Added even when the line laid nothing, and also above the topmost balloon. Balloons 80
        // and then 120 high stand at 0 and 100 and leave a total of 240.
        total_height += LINE_GAP;
    }
}

void TalkHistoryLayer::dispositionMessage(Scenario& line) {
    switch (static_cast<int8_t>(line.get_effect())) {
        case 0:
            showText(line);
            break;
        case 1:
        case 2:
        case 3:
            showImage(line);  // a stamp stands in a balloon here
            break;
        default:
            break;
    }
}

void TalkHistoryLayer::showText(Scenario& line) { placeBalloon(TalkBalloon::createText(line), line); }

void TalkHistoryLayer::showImage(Scenario& line) { placeBalloon(TalkBalloon::createImage(line), line); }

void TalkHistoryLayer::placeBalloon(engine::Node* balloon, Scenario& line) {
    auto* view = dynamic_cast<engine::ui::ScrollView*>(getChildByTag(SCROLL_VIEW_TAG));
    // A missing balloon leaves the height as it was, so only the gap remains for that line.
    if (!balloon || !view) return;
    balloon->setAnchorPoint(line.getAnchorPoint());
    balloon->setPosition(line.getBalloonPositionX(), total_height);
    balloon->setCascadeOpacityEnabled(true);
    view->addChild(balloon);
    // Comes after the balloon is positioned, because the icon is placed relative to it.
    addIcon(balloon, line);
    total_height += balloon->getContentSize().height;
}

void TalkHistoryLayer::addIcon(engine::Node* node, Scenario& line) {
    // Lines of the other roles stand without an icon.
    if (static_cast<int8_t>(line.get_role()) != 2) return;
    TalkBalloon::addIcon(node, line, line.getIconFileName());
}
