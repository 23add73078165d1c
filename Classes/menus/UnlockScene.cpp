/*
 * Builds the shop's entry menu and leads from it to the three lists. The constructor sets the
 * model's location, then init() preloads the music, lays out buttons and header and, if needed,
 * puts the tutorial on top. Music and the back key wait until the transition has finished, and the
 * back key is released when the exit begins. A flag in the shared model keeps the music from
 * starting again on a return from a list.
 */
#include "UnlockScene.h"

#include "ArrowSprite.h"
#include "GameDirector.h"
#include "ImageUtils.h"
#include "NativeButtonUtils.h"
#include "SceneManager.h"
#include "SceneWrap.h"
#include "SoundUtils.h"
#include "UiUtils.h"
#include "UnlockModel.h"
#include "UnlockSceneCommonUI.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

}  // namespace

UnlockScene::UnlockScene() {
    setName("UnlockScene");
    // Must come before init(): the header created in addUI() reads the location to choose its
    // title and to leave out the points button.
    model()->set_location(UnlockModel::LOCATION_TOP);
}

UnlockScene* UnlockScene::create() { return engine::createHelper<UnlockScene>(); }

engine::Scene* UnlockScene::createScene() { return wrapInScene(create()); }

bool UnlockScene::init() {
    if (!engine::Layer::init()) return false;
    preloadSounds();
    addUI();
    // Comes after addUI(), because the tutorial looks up the meat button by its tag and raises it.
    if (!model()->isDoneTutorial()) addTutorialObject();
    return true;
}

void UnlockScene::addUI() {
    auto* director = engine::Director::getInstance();
    const engine::Size size = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();

    if (auto* bg = engine::Sprite::create(Qel::ImageUtils::getBgFilePath("bg_003.png"))) {
        bg->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
        addChild(bg, z_order.getBgCurrent());
    }

    const engine::Vec2 centre(origin.x + size.width / 2, origin.y + size.height / 2);
    // The meat button is made first because its height spaces the other two. With the centre at y
    // 480 and a height of 120, the journeys go to 600 and the meat counts to 360.
    addMenuButton("button_shinagaki_001.png", centre, TAG_MEAT_BUTTON, &SceneManager::replaceToUnlockMeats);
    engine::Node* meat = getChildByTag(TAG_MEAT_BUTTON);
    const float height = meat ? meat->getContentSize().height : 0.0f;
    addMenuButton("button_shinagaki_007.png", engine::Vec2(centre.x, centre.y + height), TAG_JOURNEY_BUTTON,
                  &SceneManager::replaceToUnlockMeatJourney);
    addMenuButton("button_shinagaki_003.png", engine::Vec2(centre.x, centre.y - height), TAG_MEAT_NUMBER_BUTTON,
                  &SceneManager::replaceToUnlockMeatsNum);

    if (auto* header = UnlockSceneCommonUI::create()) addChild(header, z_order.getUiCurrent());
}

void UnlockScene::addMenuButton(const std::string& frame, const engine::Vec2& position, int tag, void (*open)()) {
    // The same frame serves the normal, pressed and disabled states, so disabling the button after
    // a tap does not change its look.
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setPosition(position);
    button->setLocalZOrder(z_order.getZoneCurrent(1));
    // The function pointer is captured by value, so it stays valid after addMenuButton() has
    // returned.
    button->addTouchEventListener([open](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        // Disabled before the scene change starts, so that a second tap cannot open the list
        // twice. It is not enabled again, as the screen is being replaced.
        if (auto* pressed = dynamic_cast<engine::ui::Widget*>(sender)) pressed->setEnabled(false);
        Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_ITEM_SELECT);
        open();
    });
    addChild(button, z_order.getZoneCurrent(1), tag);
}

void UnlockScene::addTutorialObject() {
    const int modal = z_order.getModalCurrent();
    auto* dark = engine::LayerColor::create(engine::Color4B::BLACK);
    dark->setOpacity(128);
    addChild(dark, modal);
    Qel::UiUtils::modalSetting(dark, -1, false);

    // Raised after the dark layer, so that it lies above it.
    engine::Node* meat = getChildByTag(TAG_MEAT_BUTTON);
    if (!meat) return;
    meat->setLocalZOrder(modal);
    // Added after the button was raised, at the same z order, so the arrow is drawn over it. With
    // the button at y 480 and 120 high and an arrow 40 high, the arrow's centre is at 430 and its
    // top edge at 450, a quarter of the button's height below the button's centre.
    if (auto* arrow = ArrowSprite::create(0, 1)) {
        arrow->setPosition(meat->getPositionX(), meat->getPositionY() - meat->getContentSize().height * 0.25f -
                                                     arrow->getContentSize().height / 2);
        addChild(arrow, modal);
    }
}

void UnlockScene::preloadSounds() {
    // The same test as at the start of playback, so nothing is loaded when the music is already
    // running.
    if (model()->canCallPlayBackgroundMusic()) Qel::SoundUtils::getInstance().preloadBackgroundMusic(BGM_UNLOCK);
}

void UnlockScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (model()->canCallPlayBackgroundMusic()) {
        Qel::SoundUtils::getInstance().playBackgroundMusic(BGM_UNLOCK);
        // Set only once playback was requested; until the flag is cleared, later entries to this
        // menu skip the music.
        model()->admissionUnlocks();
    }
    Qel::NativeButtonUtils::getInstance().addBackKeyEvent(this);
}

void UnlockScene::onExitTransitionDidStart() {
    // Undoes addBackKeyEvent() as soon as the exit starts, so that the back key does not act on a
    // screen that is leaving.
    Qel::NativeButtonUtils::getInstance().removeBackKeyEvent();
    unloadSounds();
    engine::Layer::onExitTransitionDidStart();
}
