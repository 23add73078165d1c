/*
 * Fills a dialog panel with one girl's details from top to bottom, then places the panel as a
 * whole. Whether she has evolved decides the rest: if not, her picture is blacked out and both the
 * count and the share bar are left off.
 */
#include "CollectionGirlDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "CollectionDialogParts.h"
#include "StringUtils.h"
#include "engine/Sprite.h"

CollectionGirlDialog* CollectionGirlDialog::create(const Girl& girl) {
    return engine::initOrDelete(new (std::nothrow) CollectionGirlDialog(girl),
                                [](auto* dialog) { return dialog->initWithColor(engine::Color4B::BLACK); });
}

void CollectionGirlDialog::addUI() {
    SimpleDialogLayer::addUI();
    addCloseButton();
    const engine::Size size = panel->getContentSize();
    const float m = 0.05f * size.height;
    const float w = 0.9f * size.width;

    // The picture's foot stands 5 below the panel's top edge, so the two overlap slightly: on a
    // panel 400 high it is at 395. A missing picture counts as height 0 in the placement.
    engine::Sprite* picture = CollectionDialogParts::addPicture(panel, girl.getFileName(Girl::EATING_1), size.height - 5);
    if (picture && !girl.hasEvolved()) picture->setColor(engine::Color3B::BLACK);
    const float pictureHeight = picture ? picture->getContentSize().height : 0;
    const float x = size.width / 2;
    AutostretchLabel* name = CollectionDialogParts::addLabel(
        panel, girl.get_name(), 36, w, engine::Vec2::ANCHOR_MIDDLE_TOP, engine::Vec2(x, size.height - m), false);
    // Hangs below the name by 1.2 times the name's height. On a panel 400 high the name's top is
    // at 380; if it is 40 high, the description starts at 332.
    AutostretchLabel* description = CollectionDialogParts::addLabel(
        panel, girl.getDescription(), 30, w, engine::Vec2::ANCHOR_MIDDLE_TOP,
        engine::Vec2(name->getPositionX(), name->getPositionY() - 1.2f * name->getContentSize().height), true);
    if (girl.hasEvolved()) {
        CollectionDialogParts::addLabel(panel, girl.getEvolutionCountText(), 30, w, engine::Vec2::ANCHOR_MIDDLE_BOTTOM,
                                        engine::Vec2(description->getPositionX(), m), false);
        // Has to come before placePanel, which finds the bar by its tag and centres it with the
        // rest.
        addSnsButtonBar();
    }
    CollectionDialogParts::placePanel(this, panel, pictureHeight);
}

void CollectionGirlDialog::addCloseButton() {
    CollectionDialogParts::addCloseButton(panel, 0.95f, [this] { close(); });
}

void CollectionGirlDialog::close() { removeFromParentAndCleanup(true); }

void CollectionGirlDialog::addSnsButtonBar() {
    CollectionDialogParts::addSnsButtonBar(panel, Qel::StringUtils::loadText("sns_share_message_girls", girl.get_name()),
                                           girl.getFileFullPath(Girl::EATING_1));
}
