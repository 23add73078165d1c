/*
 * Builds the options layer and connects its buttons to the leaderboard, a dialog, web pages and
 * the way home. init creates the whole screen, while the music and the back key wait until the
 * enter transition has finished and are given up as soon as the exit transition starts. The column
 * of menu buttons is measured from the header, so the header has to be added first. Each handler
 * ignores unfinished touches and plays its sound effect before it passes control on.
 */
#include "OptionScene.h"

#include "EntityManager.h"
#include "IdAndSoundOptionDialog.h"
#include "ImageUtils.h"
#include "NativeButtonUtils.h"
#include "PlayerState.h"
#include "SceneManager.h"
#include "SceneWrap.h"
#include "SocialUtils.h"
#include "SoundUtils.h"
#include "UrlParam.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

Qel::SoundUtils& sound() { return Qel::SoundUtils::getInstance(); }

// Without this test a handler would run for the other phases of the same touch as well.
bool finished(engine::ui::Widget::TouchEventType type) { return type == engine::ui::Widget::TouchEventType::ENDED; }

}  // namespace

engine::Scene* OptionScene::createScene() { return wrapInScene(create()); }

// The constructor is protected; createHelper can call it because the class names it as a friend.
OptionScene* OptionScene::create() { return engine::createHelper<OptionScene>(); }

bool OptionScene::init() {
    if (!Layer::init()) return false;
    // Posted on opening the screen, and once more by pushRankingButton.
    EntityManager::getInstance().get_player_state()->postCountPreyMeat();
    preloadSounds();
    addUI();
    return true;
}

// Waiting for the end of the transition keeps this track from being cut off by a previous screen
// that stops its music on leaving, as this one does.
void OptionScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    sound().playBackgroundMusic(BGM_OPTION);
    Qel::NativeButtonUtils::getInstance().addBackKeyEvent(this);
}

// Undoes onEnterTransitionDidFinish. The back key is given up first, so that this layer is not
// registered for it while the next screen comes in.
void OptionScene::onExitTransitionDidStart() {
    Qel::NativeButtonUtils::getInstance().removeBackKeyEvent();
    unloadSounds();
    Layer::onExitTransitionDidStart();
}

void OptionScene::preloadSounds() { sound().preloadBackgroundMusic(BGM_OPTION); }

// Stops whatever background track is playing, as no name is passed; the preloaded track is not
// released here.
void OptionScene::unloadSounds() { sound().stopBackgroundMusic(); }

// addMenu sets the header that getMenuButtonPositionY measures from; with the order reversed the
// column would be computed from a top of 0.
void OptionScene::addUI() {
    addBg();
    addMenu();
    addMenuButtons();
}

// The visible area need not start at 0, so its origin is added to the centre. If the picture
// cannot be loaded, the screen goes without a background.
void OptionScene::addBg() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    if (auto* bg = engine::Sprite::create(Qel::ImageUtils::getBgFilePath("bg_009.png"))) {
        bg->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
        addChild(bg, z_order.getBgCurrent());
    }
}

void OptionScene::addMenu() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("p_option1.png");
    // The empty sprite keeps header non-null, so the two buttons still have a parent when the
    // frame is missing.
    if (!sprite) sprite = engine::Sprite::create();
    header = sprite;
    // The y position is thus the header's upper edge, and its lower edge is that minus the height.
    header->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    header->setPosition(origin.x + visible.width / 2, origin.y + visible.height);
    // Below the menu buttons, so that tag 0 on the layer finds the header before button 0.
    addChild(header, z_order.getBgCurrent(), HEADER_TAG);
    const engine::Size size = header->getContentSize();

    auto* back = engine::ui::Button::create("button_back1.png", "button_back2.png", "button_back1.png",
                                            engine::ui::TextureResType::PLIST);
    const float backWidth = back->getContentSize().width;
    // A centre at 0.75 of the width leaves a quarter of it free at the edge: a button 80 wide has
    // its centre at 60 and its left side at 20. Home mirrors this with the back button's width, so
    // on a header 640 wide its centre is at 580.
    back->setPosition(engine::Vec2(0.75f * backWidth, size.height / 2));
    header->addChild(back, 0, BACK_BUTTON_TAG);
    auto* home = engine::ui::Button::create("button_home1.png", "button_home2.png", "button_home1.png",
                                            engine::ui::TextureResType::PLIST);
    home->setPosition(engine::Vec2(size.width - 0.75f * backWidth, size.height / 2));
    header->addChild(home, 0, HOME_BUTTON_TAG);
    for (engine::ui::Button* button : {back, home}) {
        button->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
            pushReturnButton(sender, type);
        });
    }
}

void OptionScene::addMenuButtons() {
    // The place in this array is the button's number, which also selects its picture, its row and
    // its tag. Moving an entry therefore puts its handler under another picture.
    const Handler handlers[MENU_BUTTON_COUNT] = {&OptionScene::pushRankingButton, &OptionScene::pushIdAndSoundButton,
                                                 &OptionScene::pushSupportButton, &OptionScene::pushPolicyButton,
                                                 &OptionScene::pushCreditButton};
    for (int number = 0; number < MENU_BUTTON_COUNT; ++number) addMenuButton(number, handlers[number]);
}

// The handler is a member pointer copied into the listener and called on this layer. A number
// outside 0 to 4 would still give a button on the screen, but getMenuButton could not return it.
engine::ui::Button* OptionScene::addMenuButton(int number, Handler handler) {
    const std::string frame = getButtonFileName(number);
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setPosition(engine::Vec2(getContentSize().width / 2, getMenuButtonPositionY(number)));
    button->addTouchEventListener([this, handler](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        (this->*handler)(sender, type);
    });
    addChild(button, z_order.getZoneCurrent(1), number);
    if (number >= 0 && number < MENU_BUTTON_COUNT) menu_buttons[number] = button;
    return button;
}

// The 0 is fixed text, so the pattern gives two digits only up to number 8: number 4 becomes
// "button_option05.png", number 9 would become "button_option010.png".
std::string OptionScene::getButtonFileName(int number) { return "button_option0" + std::to_string(number + 1) + ".png"; }

// Five rows between the header's lower edge and 100 above the visible bottom, at 5/6 down to
// 1/6 of that space.
float OptionScene::getMenuButtonPositionY(int number) {
    // With the header's lower edge at 1000 and a visible origin of 0, bottom is 100 and step is
    // 150: button 0 stands at 100 + 5 * 150 = 850 and button 4 at 250.
    const float top = header ? header->getPositionY() - header->getContentSize().height : 0;
    const float bottom = engine::Director::getInstance()->getVisibleOrigin().y + 100;
    const float step = (top - bottom) / 6;
    return bottom + step * static_cast<float>(5 - number);
}

// Null for a number out of range and for a button not yet added.
engine::ui::Button* OptionScene::getMenuButton(int number) const {
    return number >= 0 && number < MENU_BUTTON_COUNT ? menu_buttons[number] : nullptr;
}

void OptionScene::pushRankingButton(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!finished(type)) return;
    sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
    // Posted before the leaderboard opens, so that a count changed since init is sent as well.
    EntityManager::getInstance().get_player_state()->postCountPreyMeat();
    Qel::SocialUtils::openRanking();
}

void OptionScene::pushIdAndSoundButton(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!finished(type)) return;
    sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
    // The dialog is a child of this layer, so the options screen and its music stay as they are
    // beneath it. If creation fails, only the sound effect is noticed.
    if (auto* dialog = IdAndSoundOptionDialog::create()) addChild(dialog, z_order.getModalCurrent());
}

void OptionScene::pushSupportButton(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!finished(type)) return;
    sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
    Qel::SocialUtils::openUrl(UrlParam::SUPPORT);
}

void OptionScene::pushPolicyButton(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!finished(type)) return;
    sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
    Qel::SocialUtils::openUrl(UrlParam::POLICY);
}

void OptionScene::pushCreditButton(engine::Ref*, engine::ui::Widget::TouchEventType type) {
    if (!finished(type)) return;
    sound().playEffect(Qel::SoundUtils::EFFECT_OPEN);
    Qel::SocialUtils::openUrl(UrlParam::CREDIT);
}

void OptionScene::pushReturnButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (!finished(type)) return;
    // Disabled first, so that a second tap on the same button cannot ask for the scene change
    // again.
    static_cast<engine::ui::Button*>(sender)->setEnabled(false);
    sound().playEffect(Qel::SoundUtils::EFFECT_HOME_BACK);
    SceneManager::replaceToMainGame();
}
