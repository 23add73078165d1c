/*
 * Offers one meat-count step for sale: a description fitted to the panel's width, the price under
 * it and two buttons at the bottom. The step is a copy taken at creation, while the unlock button
 * asks the model about the pressed step. While the dialog is fully on the screen, a refresh notice
 * rebuilds the panel, which renews the button's picture.
 */
#include "UnlockMeatNumberDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "SoundUtils.h"
#include "UnlockDialogParts.h"
#include "engine/Sprite.h"

UnlockMeatNumberDialog* UnlockMeatNumberDialog::create(const MeatNumber& meat_number) {
    return engine::initOrDelete(new (std::nothrow) UnlockMeatNumberDialog(meat_number));
}

bool UnlockMeatNumberDialog::init() { return initWithColor(engine::Color4B::BLACK); }

void UnlockMeatNumberDialog::close() {
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_CLOSE);
    removeFromParentAndCleanup(true);
}

void UnlockMeatNumberDialog::onEnterTransitionDidFinish() {
    // The base finishes its own enter work before the listener is added; on exit the order is
    // reversed, so no refresh arrives while the base is leaving.
    SimpleDialogLayer::onEnterTransitionDidFinish();
    UnlockDialogParts::addRefleshListener([this] { reflesh(nullptr); });
}

void UnlockMeatNumberDialog::onExitTransitionDidStart() {
    UnlockDialogParts::removeRefleshListener();
    SimpleDialogLayer::onExitTransitionDidStart();
}

void UnlockMeatNumberDialog::addUI() {
    // Runs first because everything below is measured against the panel and added to it.
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();
    AutostretchLabel* description = UnlockDialogParts::addLabel(
        panel, meat_number.getDescription(), 32, engine::Vec2(size.width / 2, size.height * 0.85f),
        engine::Color4B::BLACK, size.width * 0.9f);
    AutostretchLabel* price = UnlockDialogParts::addLabel(panel, meat_number.getPriceString(), 32, engine::Vec2(),
                                                          engine::Color4B::RED);
    // The price hangs from the description's measured height, so a description that takes more
    // lines pushes it down.
    price->setPosition(size.width / 2, UnlockDialogParts::below(description, price));
    addUnlockButton();
    addCancelButton();
}

void UnlockMeatNumberDialog::addUnlockButton() {
    const engine::Size size = panel->getContentSize();
    // Passes the test as a member pointer, so it can be asked again at the tap and not just when
    // the button is drawn.
    panel->addChild(UnlockDialogParts::createUnlockButton(this, &UnlockModel::canUnlockPressedMeatNum,
                                                          engine::Vec2(size.width * 0.25f, size.height * 0.15f)));
}

void UnlockMeatNumberDialog::addCancelButton() {
    const engine::Size size = panel->getContentSize();
    panel->addChild(UnlockDialogParts::createCancelButton([this] { close(); },
                                                          engine::Vec2(size.width * 0.75f, size.height * 0.15f)));
}

void UnlockMeatNumberDialog::reflesh(engine::EventCustom*) {
    // Taking the panel away also removes its labels and buttons, so addUI starts from an empty
    // dialog and nothing is shown twice.
    panel->removeFromParentAndCleanup(true);
    addUI();
}
