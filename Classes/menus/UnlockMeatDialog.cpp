/*
 * Shows one meat in one of two layouts, chosen by get_enable: for sale, with a red price and two
 * buttons, or bought, with the prey count and a single centred button. addUI works down the panel,
 * placing the later labels from the measured height of those above. A refresh reloads the meat
 * before it calls addUI, so the layout can switch while the dialog is open.
 */
#include "UnlockMeatDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "MeatCategory.h"
#include "SoundUtils.h"
#include "UnlockDialogParts.h"
#include "engine/Sprite.h"

UnlockMeatDialog* UnlockMeatDialog::create(const Meat& meat) {
    return engine::initOrDelete(new (std::nothrow) UnlockMeatDialog(meat));
}

bool UnlockMeatDialog::init() { return initWithColor(engine::Color4B::BLACK); }

void UnlockMeatDialog::close() {
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_CLOSE);
    removeFromParentAndCleanup(true);
}

void UnlockMeatDialog::onEnterTransitionDidFinish() {
    SimpleDialogLayer::onEnterTransitionDidFinish();
    UnlockDialogParts::addRefleshListener([this] { reflesh(nullptr); });
}

void UnlockMeatDialog::onExitTransitionDidStart() {
    // Mirrors the enter step: the listener captures this and must not outlast the dialog's time on
    // the screen.
    UnlockDialogParts::removeRefleshListener();
    SimpleDialogLayer::onExitTransitionDidStart();
}

void UnlockMeatDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();
    const float w = size.width, h = size.height;

    // A frame that cannot be loaded leaves the picture out and the rest of the panel is still
    // built.
    if (auto* picture = engine::Sprite::createWithSpriteFrameName(meat.getObjectFileName())) {
        picture->setPosition(w / 2, h * 0.8f);
        panel->addChild(picture);
    }
    const std::vector<std::string> icons = MeatCategory(meat.get_category()).getIconFilenames();
    const int count = static_cast<int>(icons.size());
    // Positions follow the full number of file names, so an icon that fails to load leaves its
    // place empty and the others do not move.
    for (int k = 0; k < count; ++k) {
        if (auto* icon = engine::Sprite::createWithSpriteFrameName(icons[k])) {
            icon->setPosition(w * getIconPositionPer(count, k), h * 0.82f);
            panel->addChild(icon);
        }
    }

    AutostretchLabel* name =
        UnlockDialogParts::addLabel(panel, meat.getName(), 32, engine::Vec2(w / 2, h * 0.65f), engine::Color4B::BLACK);
    AutostretchLabel* description = UnlockDialogParts::addLabel(
        panel, meat.getDescription(), 32,
        engine::Vec2(w / 2, name->getPositionY() - name->getBoundingBox().size.height * 1.2f),
        engine::Color4B::BLACK, w * 0.9f);

    const bool bought = meat.get_enable() != 0;
    // Either label starts at the origin and is moved once its height is known. The prey count is
    // fitted to 0.9 of the width; the price passes no fitWidth and keeps its size.
    AutostretchLabel* last =
        bought ? UnlockDialogParts::addLabel(panel, meat.getPreyCountString(), 26, engine::Vec2(),
                                             engine::Color4B::BLACK, w * 0.9f)
               : UnlockDialogParts::addLabel(panel, meat.getPriceString(), 32, engine::Vec2(), engine::Color4B::RED);
    last->setPosition(w / 2, UnlockDialogParts::below(description, last));

    // A bought meat needs no unlock button, so the cancel button takes the middle; otherwise the
    // two stand at 0.25 and 0.75 of the width.
    if (bought) {
        addCancelButton(w / 2);
    } else {
        addUnlockButton();
        addCancelButton(w * 0.75f);
    }
}

float UnlockMeatDialog::getIconPositionPer(int count, int index) const {
    return UnlockDialogParts::getIconPositionPer(count, index);
}

void UnlockMeatDialog::addUnlockButton() {
    const engine::Size size = panel->getContentSize();
    panel->addChild(UnlockDialogParts::createUnlockButton(this, &UnlockModel::canUnlockPressedMeat,
                                                          engine::Vec2(size.width * 0.25f, size.height * 0.05f)));
}

void UnlockMeatDialog::addCancelButton(float x) {
    const engine::Size size = panel->getContentSize();
    panel->addChild(
        UnlockDialogParts::createCancelButton([this] { close(); }, engine::Vec2(x, size.height * 0.05f)));
}

void UnlockMeatDialog::reflesh(engine::EventCustom*) {
    panel->removeFromParentAndCleanup(true);
    // Must precede addUI, which reads get_enable and the texts from this copy; without it a meat
    // bought meanwhile would still be drawn with its price.
    meat.reload();
    addUI();
}
