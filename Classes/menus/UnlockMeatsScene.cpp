/*
 * Builds the shop's meat list, rebuilds one panel after a purchase and switches the tutorial look
 * on and off. createItemList() fills a panel per category through decorationItemPanel(), which
 * refleshItemPanel() uses again for the category of the pressed meat. The scene and its touch
 * areas share the model: an area stores the pressed meat, and the scene reads it for the dialog
 * and the rebuild. The tutorial look is set in init() and taken back by doneTutorial() when the
 * model's event arrives.
 */
#include "UnlockMeatsScene.h"

#include <new>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "Meat.h"
#include "MeatCategoryList.h"
#include "SceneWrap.h"
#include "SingleButtonDialog.h"
#include "StringUtils.h"
#include "UiUtils.h"
#include "UnlockDialogParts.h"
#include "UnlockMeatDialog.h"
#include "UnlockMeatSprite.h"
#include "UnlockModel.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

const std::string BOUGHT_FRAME = "p_unlockwaku.png";

}  // namespace

UnlockMeatsScene::UnlockMeatsScene(const std::string& panelFileName, float ratio) : UnlockItemSceneBase(panelFileName, ratio) {
    setName("UnlockMeatsScene");
    // Set in the constructor, so that during init() the model's answers that depend on the
    // location, such as the title and the item count, already refer to the meat list.
    model()->set_location(UnlockModel::LOCATION_MEATS);
}

UnlockMeatsScene* UnlockMeatsScene::create(const std::string& panelFileName, float ratio) {
    return engine::initOrDelete(new (std::nothrow) UnlockMeatsScene(panelFileName, ratio));
}

engine::Scene* UnlockMeatsScene::createScene(const std::string& panelFileName, float ratio) {
    return wrapInScene(create(panelFileName, ratio));
}

bool UnlockMeatsScene::init() {
    // The base goes first: tutorialSetting() works on scroll_view and panel_list, which must exist
    // by then.
    if (!UnlockItemSceneBase::init()) return false;
    if (!model()->isDoneTutorial()) {
        addTutorialObject();
        tutorialSetting();
    }
    return true;
}

void UnlockMeatsScene::createItemList() {
    for (const MeatCategory& category : model()->getMeatCategories()) {
        decorationItemPanel(addItemPanel(category.get_sequence(), false), category);
    }
}

void UnlockMeatsScene::decorationItemPanel(engine::Sprite* panel, const MeatCategory& category) {
    // The rebuild after a purchase finds the panel by its category.
    panel->setName(category.get_category());
    const engine::Size size = panel->getContentSize();
    const float w = size.width, h = size.height;
    addPanelLabel(panel, category.get_name(), 32, engine::Vec2::ANCHOR_MIDDLE_TOP, engine::Vec2(w / 2, h * 0.9f),
                  engine::Color4B::BLACK);

    const std::vector<std::string> icons = category.getIconFilenames();
    const int count = static_cast<int>(icons.size());
    for (int k = 0; k < count; ++k) {
        if (auto* icon = engine::Sprite::createWithSpriteFrameName(icons[k])) {
            // The place depends on the number of names, not of pictures found, so a missing icon
            // leaves its gap and the others stay put.
            icon->setPosition(w * getIconPositionPer(count, k), h * 0.82f);
            panel->addChild(icon);
        }
    }

    for (int rank = MeatCategoryList::MIN_RANK; rank <= MeatCategoryList::MAX_RANK; ++rank) {
        // With rank 1 bought and rank 2 not, ranks 1 and 2 are drawn and the loop stops at rank 3.
        // The first test keeps the lowest rank always shown and avoids asking for a rank below it.
        if (rank > MeatCategoryList::MIN_RANK && Meat(category.get_category(), rank - 1).get_enable() == 0) break;
        const Meat meat(category.get_category(), rank);
        // Each rank has a fixed column: on a panel 600 wide, rank 1 is at x = 150, rank 2 at 300
        // and rank 3 at 450. Ranks not yet shown leave their column empty.
        const engine::Vec2 position(w * 0.25f * static_cast<float>(rank), h * 0.45f);
        // Without its picture a meat cannot be tapped, but its price or bought label is still
        // drawn below.
        if (auto* area = UnlockMeatSprite::create(meat)) {
            area->setPosition(position);
            panel->addChild(area);
        }
        const bool bought = meat.get_enable() != 0;
        if (bought) {
            // Added after the picture at the same position, so the frame is drawn over it.
            if (auto* frame = engine::Sprite::createWithSpriteFrameName(BOUGHT_FRAME)) {
                frame->setPosition(position);
                panel->addChild(frame);
            }
        }
        // A price of 300 reads "300pt" in red; a bought meat gets a black label without a price.
        addPanelLabel(panel, bought ? "購入済み" : Qel::StringUtils::toString(meat.get_price()) + "pt", 24,
                      engine::Vec2::ANCHOR_MIDDLE_BOTTOM, engine::Vec2(position.x, h * 0.1f),
                      bought ? engine::Color4B::BLACK : engine::Color4B::RED);
    }
}

float UnlockMeatsScene::getIconPositionPer(int count, int index) const {
    return UnlockDialogParts::getIconPositionPer(count, index);
}

void UnlockMeatsScene::showUnlockDialog(engine::EventCustom*) {
    // Depends on the tapped area having stored its meat before it sent the notice.
    openUnlockDialog(UnlockMeatDialog::create(model()->get_pressed_meat()));
}

void UnlockMeatsScene::refleshItemPanel() {
    // The pressed meat still names the meat just bought, so it must not be changed between the
    // purchase and this call.
    const MeatCategory category = model()->getMeatCategoryByPressedMeat();
    // Looked up by its category, never by an index the list may not have.
    long index = -1;
    for (size_t i = 0; i < panel_list.size(); ++i) {
        if (panel_list.at(i)->getName() == category.get_category()) index = static_cast<long>(i);
    }
    if (index < 0) {
        engine::log("[UnlockMeatsScene::refleshItemPanel()] no panel of the category %s",
                    category.get_category().c_str());
        return;
    }
    engine::Sprite* old = panel_list.at(static_cast<size_t>(index));
    // Cleanup also stops running actions, such as the endless blink of a tutorial arrow under one
    // of the areas.
    old->removeAllChildrenWithCleanup(true);
    scroll_view->removeChild(old, true);
    // The old panel leaves the scroll view and the list before its successor is built, so no two
    // panels carry the same category name.
    panel_list.erase(static_cast<size_t>(index));
    decorationItemPanel(addItemPanel(static_cast<int>(index), true), category);
}

void UnlockMeatsScene::addEventListner() {
    UnlockItemSceneBase::addEventListner();
    // The callback holds a plain pointer to this scene, so removeEventListner() has to run before
    // the scene is destroyed.
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        UnlockModel::NOTICE_TUTORIAL_DONE, [this](engine::EventCustom* event) { doneTutorial(event); });
}

void UnlockMeatsScene::removeEventListner() {
    UnlockItemSceneBase::removeEventListner();
    // Removal is by event name: it takes away all custom listeners of this notice, not just the
    // one added here.
    engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(UnlockModel::NOTICE_TUTORIAL_DONE);
}

void UnlockMeatsScene::addTutorialObject() {
    auto* dark = engine::LayerColor::create(engine::Color4B::BLACK);
    // 128 of 255 is about half, so the screen behind stays visible.
    dark->setOpacity(128);
    addChild(dark, z_order.getModalCurrent(), TAG_TUTORIAL_LAYER);
    Qel::UiUtils::modalSetting(dark, -1, false);
}

void UnlockMeatsScene::tutorialSetting() {
    // Raised after the dark layer, so that the list lies above it; it does not scroll.
    scroll_view->setLocalZOrder(z_order.getModalCurrent());
    scroll_view->setEnabled(false);
    for (size_t i = 0; i < panel_list.size(); ++i) {
        // The tint marks the other panels as inactive but does not block them; their taps are
        // refused by UnlockMeatSprite::reactsNow().
        if (i != TUTORIAL_PANEL_INDEX) panel_list.at(i)->setColor(engine::Color3B::GRAY);
    }
}

// The counterpart of addTutorialObject() and tutorialSetting(): whatever those two change has to
// be put back here. It runs inside the dispatch of the tutorial notice, which the model sends
// before the one that reports the purchase finished.
void UnlockMeatsScene::doneTutorial(engine::EventCustom*) {
    if (auto* message = SingleButtonDialog::create(Qel::StringUtils::loadText("tutorial_unlock_dialog"), 2)) {
        addChild(message, z_order.getModalCurrent());
    }
    for (size_t i = 0; i < panel_list.size(); ++i) {
        if (i != TUTORIAL_PANEL_INDEX) panel_list.at(i)->setColor(engine::Color3B::WHITE);
    }
    // Back from the modal level to the list's ordinary zone, so that the list no longer lies above
    // modal layers.
    scroll_view->setLocalZOrder(z_order.getZoneCurrent(1));
    scroll_view->setEnabled(true);
    removeChildByTag(TAG_TUTORIAL_LAYER);
}
