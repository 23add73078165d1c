/*
 * Fills the base's scroll list with one panel per challenge of the shared unlock model and opens
 * the dialog for the tapped one. The tap area on a panel records the pressed challenge in the
 * model, and showUnlockDialog reads it from there. After a purchase the whole list is built again
 * from the model.
 */
#include "UnlockMeatJourneyScene.h"

#include <new>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "SceneWrap.h"
#include "UnlockJourneyDialog.h"
#include "UnlockMeatJourneySprite.h"
#include "UnlockModel.h"
#include "engine/Sprite.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

}  // namespace

UnlockMeatJourneyScene::UnlockMeatJourneyScene(const std::string& panelFileName, float ratio) : UnlockItemSceneBase(panelFileName, ratio) {
    setName("UnlockMeatJourneyScene");
    // Tells the model which list is on show, already at construction and so before init runs.
    model()->set_location(UnlockModel::LOCATION_JOURNEYS);
}

UnlockMeatJourneyScene* UnlockMeatJourneyScene::create(const std::string& panelFileName, float ratio) {
    return engine::initOrDelete(new (std::nothrow) UnlockMeatJourneyScene(panelFileName, ratio));
}

engine::Scene* UnlockMeatJourneyScene::createScene(const std::string& panelFileName, float ratio) {
    return wrapInScene(create(panelFileName, ratio));
}

void UnlockMeatJourneyScene::createItemList() {
    for (const Challenge& challenge : model()->getChallenges()) {
        // Levels count from 1 and panel places from 0: level 1 goes to place 0 at the top, level 3
        // to place 2. The place on the screen follows the level, while the panel list, filled by
        // appending, follows the model's order.
        decorationItemPanel(addItemPanel(challenge.get_level() - 1, false), challenge);
    }
}

void UnlockMeatJourneyScene::decorationItemPanel(engine::Sprite* panel, const Challenge& challenge) {
    const engine::Size size = panel->getContentSize();
    const float w = size.width, h = size.height;
    addPanelLabel(panel, model()->getChallengeLevelMessage(challenge), 32, engine::Vec2::ANCHOR_MIDDLE_TOP,
                  engine::Vec2(w / 2, h * 0.9f), engine::Color4B::BLACK);
    addPanelLabel(panel, challenge.get_name(), 28, engine::Vec2::ANCHOR_MIDDLE, engine::Vec2(w / 2, h / 2),
                  engine::Color4B::BLACK);
    addPanelLabel(panel, model()->getChallengePrice(challenge), 30, engine::Vec2::ANCHOR_MIDDLE_BOTTOM,
                  engine::Vec2(w / 2, h * 0.1f),
                  challenge.get_enable() != 0 ? engine::Color4B::BLACK : engine::Color4B::RED);
    // Centred so that it covers the panel; if it cannot be created, the panel is still shown but
    // has no tap area.
    if (auto* area = UnlockMeatJourneySprite::create(challenge)) {
        area->setPosition(w / 2, h / 2);
        panel->addChild(area);
    }
}

void UnlockMeatJourneyScene::showUnlockDialog(engine::EventCustom*) {
    // The event is not read, so the pressed challenge must be set in the model before the event is
    // sent.
    openUnlockDialog(UnlockJourneyDialog::create(model()->get_pressed_challenge()));
}

void UnlockMeatJourneyScene::refleshItemPanel() { rebuildItemList(); }
