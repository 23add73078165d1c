/*
 * Lists the men as buttons on panels and opens a detail dialog for one already won. A tap stores
 * the man in the collection model, and showCollectionDialog reads him back and decides whether to
 * open. Coming-soon panels are filled through the second callback given to the base list.
 */
#include "CollectionMensScene.h"

#include <new>

#include "CollectionMenDialog.h"
#include "CollectionModel.h"
#include "Men.h"
#include "SceneWrap.h"
#include "engine/Sprite.h"

CollectionMensScene::CollectionMensScene(const std::string& frameName, float ratio)
    : CollectionSceneBase(frameName, ratio) {
    setName("CollectionMensScene");
    // Marks the men list as the open one in the shared collection model.
    model()->set_location(CollectionModel::MENS);
}

engine::Scene* CollectionMensScene::createScene(const std::string& frameName, float ratio) {
    return wrapInScene(create(frameName, ratio));
}

CollectionMensScene* CollectionMensScene::create(const std::string& frameName, float ratio) {
    return engine::initOrDelete(new (std::nothrow) CollectionMensScene(frameName, ratio));
}

void CollectionMensScene::createItemList() {
    fillItemList(
        model()->get_all_mens(), CollectionModel::COMMING_SOON_NUMBER_MENS,
        [this](engine::Sprite* panel, const Men& men) { decorationItemPanel(panel, men); },
        [this](engine::Sprite* panel) { decorationItemPanelToCommingSoon(panel); });
}

// A man not won yet stays enabled: the tap is recorded and showCollectionDialog refuses it.
void CollectionMensScene::decorationItemPanel(engine::Sprite* panel, const Men& men) {
    const engine::Vec2 centre = centreOf(panel);
    auto* button = createPanelButton(men.getFileName());
    button->setScale(0.5f);
    button->setPosition(centre);
    // Captures a copy of the man, since the button outlives the reference passed in. isTap filters
    // out touches that do not count as a tap on this panel.
    button->addTouchEventListener([this, men, panel](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (!isTap(sender, type, panel)) return;
        model()->set_pressed_men(men);
        showCollectionDialog();
    });
    panel->addChild(button);
    if (!men.hasSuccessed()) {
        // Black and the lock are the only signs that he is not won; the button still takes
        // touches.
        button->setColor(engine::Color3B::BLACK);
        addLockSprite(panel, centre);
    }
}

void CollectionMensScene::decorationItemPanelToCommingSoon(engine::Sprite* panel) {
    addComingSoonButton(panel, centreOf(panel));
}

void CollectionMensScene::showCollectionDialog() {
    const Men men = model()->get_pressed_men();
    // The one place that keeps the dialog closed for a man not won, so it has to stay as long as
    // his button is enabled.
    if (!men.hasSuccessed()) return;
    openDialog(CollectionMenDialog::create(men));
}
