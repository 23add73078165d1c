/*
 * Shows one journey for sale and redraws itself when the points change. addUI stacks name and
 * price from the top of the panel and puts the two buttons side by side near its bottom. The
 * refresh listener lives from the end of the enter transition to the start of the exit transition,
 * and its callback rebuilds the panel through addUI.
 */
#include "UnlockJourneyDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "SoundUtils.h"
#include "UnlockDialogParts.h"
#include "engine/Sprite.h"

UnlockJourneyDialog* UnlockJourneyDialog::create(const Challenge& challenge) {
    return engine::initOrDelete(new (std::nothrow) UnlockJourneyDialog(challenge));
}

bool UnlockJourneyDialog::init() { return initWithColor(engine::Color4B::BLACK); }

void UnlockJourneyDialog::close() {
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_CLOSE);
    // Comes last because the removal may destroy the dialog.
    removeFromParentAndCleanup(true);
}

void UnlockJourneyDialog::onEnterTransitionDidFinish() {
    SimpleDialogLayer::onEnterTransitionDidFinish();
    // The callback captures this, so it must be taken off again before the dialog goes;
    // onExitTransitionDidStart does that.
    UnlockDialogParts::addRefleshListener([this] { reflesh(nullptr); });
}

void UnlockJourneyDialog::onExitTransitionDidStart() {
    UnlockDialogParts::removeRefleshListener();
    SimpleDialogLayer::onExitTransitionDidStart();
}

void UnlockJourneyDialog::addUI() {
    SimpleDialogLayer::addUI();
    const engine::Size size = panel->getContentSize();
    AutostretchLabel* name = UnlockDialogParts::addLabel(panel, challenge.get_name(), 32,
                                                         engine::Vec2(size.width / 2, size.height * 0.85f),
                                                         engine::Color4B::BLACK, size.width * 0.8f);
    // Added at the origin first: below needs the finished label to work out its y, and the real
    // position is set on the next step.
    AutostretchLabel* price = UnlockDialogParts::addLabel(panel, challenge.getPriceString(), 32, engine::Vec2(),
                                                          engine::Color4B::RED);
    price->setPosition(size.width / 2, UnlockDialogParts::below(name, price));
    addUnlockButton();
    addCancelButton();
}

void UnlockJourneyDialog::addUnlockButton() {
    const engine::Size size = panel->getContentSize();
    panel->addChild(UnlockDialogParts::createUnlockButton(this, &UnlockModel::canUnlockPressedJourney,
                                                          engine::Vec2(size.width * 0.25f, size.height * 0.15f)));
}

void UnlockJourneyDialog::addCancelButton() {
    const engine::Size size = panel->getContentSize();
    panel->addChild(UnlockDialogParts::createCancelButton([this] { close(); },
                                                          engine::Vec2(size.width * 0.75f, size.height * 0.15f)));
}

void UnlockJourneyDialog::reflesh(engine::EventCustom*) {
    // The old panel goes first, or the new one would be built over it. The challenge copy is kept
    // as it is; what can change is the unlock button, whose price test runs again when it is
    // created.
    panel->removeFromParentAndCleanup(true);
    addUI();
}
