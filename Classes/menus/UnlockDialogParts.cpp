/*
 * Builds the common pieces of the unlock dialogs as static functions without state of their own.
 * The price test is a member pointer run on the shared unlock model: once to choose the button's
 * picture, and again at the tap to choose between unlocking and the points purchase. The rebuild
 * listener is known only by its event name, so adding and removing it have to be paired by the
 * dialog that uses it.
 */
#include "UnlockDialogParts.h"

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "PurchaseDialog.h"
#include "SimpleDialogLayer.h"
#include "SoundUtils.h"
#include "UiUtils.h"
#include "UnlockSceneCommonUI.h"
#include "ZOrderManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace {

UnlockModel* model() { return GameDirector::getInstance().get_unlock_model(); }

// The position given is the middle of the button's lower edge.
engine::ui::Button* imageButton(const std::string& frame, const engine::Vec2& position) {
    auto* button = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    button->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    button->setPosition(position);
    return button;
}

void pushUnlockButton(engine::Ref* sender, SimpleDialogLayer* dialog, UnlockDialogParts::PriceTest test) {
    auto* button = dynamic_cast<engine::ui::Widget*>(sender);
    if (!button) return;
    // Unlocking can destroy the dialog together with this button; the guard holds a reference
    // until the function returns, so that the last line still has a live button.
    const engine::RefGuard keepButton(button);
    button->setEnabled(false);
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_OPEN);
    // Tested anew because the points may have changed since the picture was chosen.
    if ((model()->*test)()) {
        // The dialog rebuilds and the list removes it in here.
        model()->unlockPressedItem();
    } else if (engine::Node* parent = dialog->getParent()) {
        // Added to the dialog's parent, so it is a sibling and not part of the dialog. The dialog
        // pointer is read only on this path, where nothing has been unlocked.
        if (auto* purchase = PurchaseDialog::create()) parent->addChild(purchase, ZOrderManager().getModalCurrent());
    }
    button->setEnabled(true);
}

}  // namespace

// The listener holds a bare pointer to the dialog, so the button must not outlive it. The picture
// is not updated later; a changed price test shows only after a rebuild.
engine::ui::Button* UnlockDialogParts::createUnlockButton(SimpleDialogLayer* dialog, PriceTest test,
                                                          const engine::Vec2& position) {
    auto* button = imageButton((model()->*test)() ? UNLOCK_FILE : SHORT_OF_POINTS_FILE, position);
    button->addTouchEventListener([dialog, test](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type == engine::ui::Widget::TouchEventType::ENDED) pushUnlockButton(sender, dialog, test);
    });
    return button;
}

// close is copied into the listener and called last, since it may remove the button.
engine::ui::Button* UnlockDialogParts::createCancelButton(const std::function<void()>& close,
                                                          const engine::Vec2& position) {
    auto* button = imageButton(CANCEL_FILE, position);
    button->addTouchEventListener([close](engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        if (auto* pressed = dynamic_cast<engine::ui::Widget*>(sender)) pressed->setEnabled(false);
        close();
    });
    return button;
}

// Returns the label so that the caller can measure it, for instance with below().
AutostretchLabel* UnlockDialogParts::addLabel(engine::Node* panel, const std::string& text, float size,
                                              const engine::Vec2& position, const engine::Color4B& color,
                                              float fitWidth) {
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, size);
    if (fitWidth > 0) label->enableAutostretchToWidth(fitWidth);
    label->setHorizontalAlignment(engine::TextHAlignment::CENTER);
    label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_TOP);
    label->setPosition(position);
    label->setTextColor(color);
    panel->addChild(label);
    return label;
}

// Assumes that `above` is anchored at its top. With `above` at 500 and 100 high and a label 50
// high, the result is 500 - 100 - 10 = 390. Bounding boxes include the scale, so a shrunk node
// counts with its shown height.
float UnlockDialogParts::below(engine::Node* above, engine::Node* label) {
    return above->getPositionY() - above->getBoundingBox().size.height - label->getBoundingBox().size.height * 0.2f;
}

// The listener is not bound to a node and stays until it is removed, so remove it before anything
// the callback captured is destroyed.
void UnlockDialogParts::addRefleshListener(const std::function<void()>& reflesh) {
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        UnlockSceneCommonUI::NOTICE_REFLESH_UNLOCK_DIALOG, [reflesh](engine::EventCustom*) { reflesh(); });
}

// Removes all listeners of this event, including one that another dialog has added.
void UnlockDialogParts::removeRefleshListener() {
    engine::Director::getInstance()->getEventDispatcher()->removeCustomEventListeners(
        UnlockSceneCommonUI::NOTICE_REFLESH_UNLOCK_DIALOG);
}

// One icon stands at 0.8, a pair at 0.05 to either side of it. Other counts, and an index beyond
// the pair, give 0, the left edge.
float UnlockDialogParts::getIconPositionPer(int count, int index) {
    if (count == 1) return 0.8f;
    if (count == 2 && index == 0) return 0.75f;
    if (count == 2 && index == 1) return 0.85f;
    return 0.0f;
}
