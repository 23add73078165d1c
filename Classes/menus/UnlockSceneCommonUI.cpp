/*
 * Draws the header shared by the shop screens and keeps its balance up to date. The model's
 * location, read once while building, decides the title and whether the points button and its
 * label exist; later methods test those pointers. Purchase notices lead to refleshVirtualMoney(),
 * which updates the label and then passes a notice on to open dialogs. The listeners live only
 * between the end of the entry transition and the start of the exit.
 */
#include "UnlockSceneCommonUI.h"

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "PurchaseDialog.h"
#include "SceneManager.h"
#include "SoundUtils.h"
#include "UiUtils.h"
#include "UnlockModel.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

engine::ui::Button* imageButton(const std::string& normal, const std::string& pressed) {
    // The normal image is also the disabled one, so the buttons do not change their look when the
    // handlers below disable them.
    return engine::ui::Button::create(normal, pressed, normal, engine::ui::TextureResType::PLIST);
}

// A range test that relies on the list locations being consecutive, 1 to 3; a new list screen
// needs a value inside the tested range.
bool isListScreen(UnlockModel::Location location) {
    return location >= UnlockModel::LOCATION_JOURNEYS && location <= UnlockModel::LOCATION_MEAT_NUMBERS;
}

}  // namespace

UnlockSceneCommonUI* UnlockSceneCommonUI::create() { return engine::createHelper<UnlockSceneCommonUI>(); }

bool UnlockSceneCommonUI::init() {
    if (!engine::Layer::init()) return false;
    addUI();
    return true;
}

void UnlockSceneCommonUI::addUI() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    title = engine::Sprite::createWithSpriteFrameName(model()->getTitleSpriteFileName());
    // An empty sprite stands in for a missing picture, so that the code below and getUiBottomY()
    // can use title without a test. Its size is then zero.
    if (!title) title = engine::Sprite::create();
    title->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    title->setPosition(origin.x + size.width / 2, origin.y + size.height);
    addChild(title);
    const engine::Size titleSize = title->getContentSize();

    auto* back = imageButton("button_back1.png", "button_back2.png");
    const float backWidth = back->getContentSize().width;
    // Positions are local to the title, as the button is its child. At a width of 100 the centre
    // is at x 75, which leaves a gap of 25, a quarter of the width, at the left edge.
    back->setPosition(engine::Vec2(backWidth * 0.75f, titleSize.height / 2));
    back->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushReturnButton(sender, type); });
    title->addChild(back);

    auto* home = imageButton("button_home1.png", "button_home2.png");
    // Mirrors the back button and uses its width too: on a title 640 wide the centre is at 565,
    // again 25 from the edge if both buttons are 100 wide.
    home->setPosition(engine::Vec2(titleSize.width - backWidth * 0.75f, titleSize.height / 2));
    home->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushHomeButton(sender, type); });
    title->addChild(home);

    // The top menu ends here, without a points button or a balance label.
    if (!isListScreen(model()->get_location())) return;
    point_button = imageButton("button_point2.png", "button_point2.png");
    const float pointHeight = point_button->getContentSize().height;
    // The factor 0.65 is half the button plus a gap of 0.15 of its height. With the title's bottom
    // edge at 800 and a height of 60, the centre is at 761 and the top edge at 791, 9 below the
    // title.
    point_button->setPosition(
        engine::Vec2(title->getPositionX(), title->getPositionY() - titleSize.height - pointHeight * 0.65f));
    point_button->addTouchEventListener(
        [this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) { pushPointButton(sender, type); });
    addChild(point_button);

    money_label = Qel::UiUtils::createStandardLabel(model()->getVirtualMoneyString(), 32);
    money_label->setTextColor(engine::Color4B::BLACK);
    const engine::Size pointSize = point_button->getContentSize();
    money_label->setPosition(pointSize.width / 2, pointSize.height / 2);
    // As a child of the button, the label is centred with half the button's size and moves along
    // with it.
    point_button->addChild(money_label);
}

void UnlockSceneCommonUI::pushPointButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (button) button->setEnabled(false);
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_OPEN);
    if (getParent()) {
        // Added to the parent and not to this layer, so that the dialog's z order counts against
        // the whole screen. Without a parent no dialog is opened.
        if (auto* dialog = PurchaseDialog::create()) getParent()->addChild(dialog, z_order.getModalCurrent());
    }
    // The screen stays behind the dialog, so the button has to work again; the back and home
    // buttons stay disabled because their screen is replaced.
    if (button) button->setEnabled(true);
}

void UnlockSceneCommonUI::pushReturnButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) button->setEnabled(false);
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_HOME_BACK);
    // Back goes up one level: from a list to the shop's top menu, and from there to the main game,
    // where the home button leads at once.
    if (isListScreen(model()->get_location())) {
        SceneManager::replaceToUnlockMain();
    } else {
        SceneManager::replaceToMainGame();
    }
}

void UnlockSceneCommonUI::pushHomeButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) button->setEnabled(false);
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_HOME_BACK);
    SceneManager::replaceToMainGame();
}

void UnlockSceneCommonUI::refleshVirtualMoney(engine::EventCustom*) {
    // The label is updated before the notice goes out. On the top menu there is no label, but the
    // notice is still sent.
    if (money_label) money_label->setString(model()->getVirtualMoneyString());
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(NOTICE_REFLESH_UNLOCK_DIALOG);
}

// Gives the y below which a screen can place its content. With the points button centred at 761
// and 60 high this is 731; without it, the title's bottom edge counts, since the title is anchored
// at its top.
float UnlockSceneCommonUI::getUiBottomY() const {
    if (point_button) return point_button->getPositionY() - point_button->getContentSize().height / 2;
    return title->getPositionY() - title->getContentSize().height;
}

void UnlockSceneCommonUI::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // Spending points and buying points both change the balance, so both notices lead to the same
    // refresh.
    events->addCustomEventListener(UnlockModel::NOTICE_UNLOCK_FINISH,
                                   [this](engine::EventCustom* event) { refleshVirtualMoney(event); });
    events->addCustomEventListener(PurchaseDialog::NOTICE_PURCHASE_SUCCESS,
                                   [this](engine::EventCustom* event) { refleshVirtualMoney(event); });
}

void UnlockSceneCommonUI::onExitTransitionDidStart() {
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    // The listeners capture this layer, so they must be gone before it is destroyed. Removal goes
    // by event name, so each name added on entry needs its line here.
    events->removeCustomEventListeners(UnlockModel::NOTICE_UNLOCK_FINISH);
    events->removeCustomEventListeners(PurchaseDialog::NOTICE_PURCHASE_SUCCESS);
    engine::Layer::onExitTransitionDidStart();
}
