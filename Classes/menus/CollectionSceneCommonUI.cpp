/*
 * Draws the title bar and takes the player back or home from it. The title sprite carries both
 * buttons, so they are placed in its coordinates and move with it. A list scene creates this layer
 * first and then asks getUiBottomY() how much height is left for its panels. The back target is
 * looked up in the model at the moment of the tap, so one bar serves the top menu and the lists.
 */
#include "CollectionSceneCommonUI.h"

#include "CollectionModel.h"
#include "GameDirector.h"
#include "SceneManager.h"
#include "SoundUtils.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

// The disabled state reuses the normal image, so a button switched off after a tap keeps its look.
engine::ui::Button* frameButton(const std::string& normal, const std::string& pressed) {
    return engine::ui::Button::create(normal, pressed, normal, engine::ui::TextureResType::PLIST);
}

}  // namespace

CollectionSceneCommonUI* CollectionSceneCommonUI::create() { return engine::createHelper<CollectionSceneCommonUI>(); }

bool CollectionSceneCommonUI::init() {
    if (!Layer::init()) return false;
    addUI();
    return true;
}

void CollectionSceneCommonUI::addUI() {
    auto* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    title_sprite = engine::Sprite::createWithSpriteFrameName(
        GameDirector::getInstance().get_collection_model()->getTitleSpriteFileName());
    // Keeps the sprite non-null when the frame is missing, as the buttons and getUiBottomY()
    // depend on it.
    if (!title_sprite) title_sprite = engine::Sprite::create();
    title_sprite->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    title_sprite->setPosition(origin.x + visible.width / 2, origin.y + visible.height);
    addChild(title_sprite);
    const engine::Size title = title_sprite->getContentSize();

    auto* back = frameButton("button_back1.png", "button_back2.png");
    const float backWidth = back->getContentSize().width;
    back->setPosition(engine::Vec2(0.75f * backWidth, title.height / 2));
    back->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        pushReturnButton(sender, type);
    });
    title_sprite->addChild(back, 0, RETURN_BUTTON_TAG);

    auto* home = frameButton("button_home1.png", "button_home2.png");
    // Measured with the back button's width, so that the two centres mirror each other: on a title
    // 640 wide with a back button 80 wide, they lie at 60 and 580.
    home->setPosition(engine::Vec2(title.width - 0.75f * backWidth, title.height / 2));
    home->addTouchEventListener([this](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        pushHomeButton(sender, type);
    });
    title_sprite->addChild(home, 0, HOME_BUTTON_TAG);
}

void CollectionSceneCommonUI::pushReturnButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    // Switched off at once, because a second tap would ask for another scene change while the
    // first is under way.
    static_cast<engine::ui::Button*>(sender)->setEnabled(false);
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_HOME_BACK);
    switch (GameDirector::getInstance().get_collection_model()->get_location()) {
        case CollectionModel::GIRLS:
        case CollectionModel::MENS:
        case CollectionModel::STORIES: SceneManager::replaceToCollectionMain(); break;
        // The top menu has no collection screen above it, so back leaves the collection there just
        // as the home button does.
        default: SceneManager::replaceToMainGame(); break;
    }
}

void CollectionSceneCommonUI::pushHomeButton(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    if (type != engine::ui::Widget::TouchEventType::ENDED) return;
    static_cast<engine::ui::Button*>(sender)->setEnabled(false);
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_HOME_BACK);
    SceneManager::replaceToMainGame();
}

// Valid only after addUI() has made the title. The sprite is anchored at its top, so its position
// is the upper edge: 960 with a title 120 high gives 840.
float CollectionSceneCommonUI::getUiBottomY() const {
    return title_sprite->getPositionY() - title_sprite->getContentSize().height;
}
