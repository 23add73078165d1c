/*
 * Lists the meat-count steps of the shared unlock model, one panel per step, and opens the dialog
 * for the pressed one. Each panel takes its look from two questions to the model: whether the step
 * itself is enabled and whether the one before it is. A purchase can change both answers for
 * neighbouring steps, so a refresh rebuilds the whole list.
 */
#include "UnlockMeatMaxNumberScene.h"

#include <new>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "SceneWrap.h"
#include "UnlockMeatNumberDialog.h"
#include "UnlockMeatNumberSprite.h"
#include "UnlockModel.h"
#include "engine/Sprite.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

}  // namespace

UnlockMeatMaxNumberScene::UnlockMeatMaxNumberScene(const std::string& panelFileName, float ratio) : UnlockItemSceneBase(panelFileName, ratio) {
    setName("UnlockMeatMaxNumberScene");
    model()->set_location(UnlockModel::LOCATION_MEAT_NUMBERS);
}

UnlockMeatMaxNumberScene* UnlockMeatMaxNumberScene::create(const std::string& panelFileName, float ratio) {
    return engine::initOrDelete(new (std::nothrow) UnlockMeatMaxNumberScene(panelFileName, ratio));
}

engine::Scene* UnlockMeatMaxNumberScene::createScene(const std::string& panelFileName, float ratio) {
    return wrapInScene(create(panelFileName, ratio));
}

void UnlockMeatMaxNumberScene::createItemList() {
    for (const MeatNumber& step : model()->getMeatNumbers()) {
        // The sequence serves as the panel's place without an offset, so sequence 0 lies at the
        // top.
        decorationItemPanel(addItemPanel(step.get_sequence(), false), step);
    }
}

void UnlockMeatMaxNumberScene::decorationItemPanel(engine::Sprite* panel, const MeatNumber& step) {
    const engine::Size size = panel->getContentSize();
    const float w = size.width, h = size.height;
    addPanelLabel(panel, model()->getMeatRankMessage(step), 32, engine::Vec2::ANCHOR_MIDDLE_TOP,
                  engine::Vec2(w / 2, h * 0.9f), engine::Color4B::BLACK);
    addPanelLabel(panel, model()->getMeatNumberMessage(step), 24, engine::Vec2::ANCHOR_MIDDLE,
                  engine::Vec2(w / 2, h / 2), engine::Color4B::BLACK);
    // Kept in a variable because the grey case below changes its colour once more.
    AutostretchLabel* price = addPanelLabel(
        panel, model()->getMeatNumberPrice(step), 32, engine::Vec2::ANCHOR_MIDDLE_BOTTOM, engine::Vec2(w / 2, h * 0.1f),
        model()->isMeatNumberEnable(step) ? engine::Color4B::BLACK : engine::Color4B::RED);
    if (auto* area = UnlockMeatNumberSprite::create(step)) {
        area->setPosition(w / 2, h / 2);
        panel->addChild(area);
    }
    // Not buyable yet: the step before it is still locked.
    if (!model()->isPrevMeatNumberEnable(step)) {
        panel->setColor(engine::Color3B::GRAY);
        price->setTextColor(engine::Color4B::BLACK);
    }
}

void UnlockMeatMaxNumberScene::showUnlockDialog(engine::EventCustom*) {
    // Takes the step from the model and not from the event, so it has to be stored there before
    // the event goes out.
    openUnlockDialog(UnlockMeatNumberDialog::create(model()->get_pressed_meat_number()));
}

void UnlockMeatMaxNumberScene::refleshItemPanel() { rebuildItemList(); }
