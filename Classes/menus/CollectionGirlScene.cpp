/*
 * Lists the girls as buttons on panels and opens a detail dialog for the one tapped. The tapped
 * girl travels through the collection model: the button stores her there, and
 * showCollectionDialog, which takes no argument, reads her back.
 */
#include "CollectionGirlScene.h"

#include <new>

#include "CollectionGirlDialog.h"
#include "CollectionModel.h"
#include "Girl.h"
#include "SceneWrap.h"
#include "engine/Sprite.h"

CollectionGirlScene::CollectionGirlScene(const std::string& frameName, float ratio)
    : CollectionSceneBase(frameName, ratio) {
    setName("CollectionGirlScene");
    // Tells the shared collection model which list is open.
    model()->set_location(CollectionModel::GIRLS);
}

engine::Scene* CollectionGirlScene::createScene(const std::string& frameName, float ratio) {
    return wrapInScene(create(frameName, ratio));
}

CollectionGirlScene* CollectionGirlScene::create(const std::string& frameName, float ratio) {
    return engine::initOrDelete(new (std::nothrow) CollectionGirlScene(frameName, ratio));
}

void CollectionGirlScene::createItemList() {
    fillItemList(
        model()->get_all_girls(), CollectionModel::COMMING_SOON_NUMBER_GIRLS,
        [this](engine::Sprite* panel, const Girl& girl) { decorationItemPanel(panel, girl); },
        [this](engine::Sprite* panel) { decorationItemPanelToCommingSoon(panel); });
}

void CollectionGirlScene::decorationItemPanel(engine::Sprite* panel, const Girl& girl) {
    // Her frames must be loaded before the button is created, because the button finds its
    // pictures by frame name.
    girl.loadSpriteFrame();
    const engine::Vec2 centre = centreOf(panel);
    const std::string pressed = girl.getFileName(Girl::SECOND_POSE);
    auto* button = engine::ui::Button::create(girl.getFileName(Girl::STAND), pressed, pressed,
                                              engine::ui::TextureResType::PLIST);
    // Lets the touch carry on to what lies behind the button; isTap then decides whether the
    // gesture counts as a tap on this panel.
    button->setSwallowTouches(false);
    button->setScale(0.5f);
    button->setPosition(centre);
    // The girl is captured by value, because the reference passed in need not outlive this call
    // while the button does.
    button->addTouchEventListener([this, girl, panel](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!isTap(sender, type, panel)) return;
        model()->set_pressed_girl(girl);
        showCollectionDialog();
    });
    panel->addChild(button);
    if (!girl.hasEvolved()) {
        button->setColor(engine::Color3B::BLACK);
        // A disabled button sends no touch events, so a girl not yet evolved never reaches the
        // model or the dialog.
        button->setEnabled(false);
        addLockSprite(panel, centre);
    }
}

void CollectionGirlScene::decorationItemPanelToCommingSoon(engine::Sprite* panel) {
    addComingSoonButton(panel, centreOf(panel));
}

void CollectionGirlScene::showCollectionDialog() {
    const Girl girl = model()->get_pressed_girl();
    openDialog(CollectionGirlDialog::create(girl));
}
