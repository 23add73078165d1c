/*
 * Fills a dialog panel with three talk buttons and a close button. The loop index ties everything
 * together: it picks a button's label and height and is passed on as the scenario type of the
 * layer that the button opens. The lost-battle check is made once, while the buttons are built, so
 * an open dialog does not follow later changes.
 */
#include "TalkHistoryDialog.h"

#include <string>

#include "AutostretchLabel.h"
#include "GameDirector.h"
#include "MainGameModel.h"
#include "SoundUtils.h"
#include "TalkHistoryLayer.h"
#include "UiUtils.h"
#include "engine/Button.h"
#include "engine/Sprite.h"

namespace {

// The order must match TalkHistoryLayer's types, STORY 0, OPENING 1 and BATTLE 2, since the index
// is handed to its create().
const char* const BUTTON_LABELS[TalkHistoryDialog::BUTTON_COUNT] = {"会話１", "会話２", "会話３"};
const float BUTTON_HEIGHTS[TalkHistoryDialog::BUTTON_COUNT] = {0.75f, 0.5f, 0.25f};

engine::ui::Button* imageButton(const std::string& frame) {
    return engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
}

}  // namespace

TalkHistoryDialog* TalkHistoryDialog::create() { return engine::createHelper<TalkHistoryDialog>(); }

bool TalkHistoryDialog::init() { return initWithColor(engine::Color4B::BLACK); }

void TalkHistoryDialog::addUI() {
    // The base step goes first: panel is used below without a null check and must exist by then.
    SimpleDialogLayer::addUI();
    addCloseButton();
    const engine::Size size = panel->getContentSize();
    for (int n = 0; n < BUTTON_COUNT; ++n) {
        auto* button = imageButton("button_def1.png");
        // A button that cannot be made leaves its slot empty; the others keep their places, as
        // heights go by index.
        if (!button) continue;
        button->setPosition(engine::Vec2(size.width / 2, size.height * BUTTON_HEIGHTS[n]));
        if (auto* label = Qel::UiUtils::createStandardLabel(BUTTON_LABELS[n], 26)) {
            const engine::Size own = button->getContentSize();
            label->enableAutostretchToWidth(0.9f * own.width);
            label->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE);
            label->setPosition(own.width / 2, own.height / 2);
            label->setTextColor(engine::Color4B::BLACK);
            button->addChild(label);
        }
        button->addTouchEventListener([this, n](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            // Only a completed tap counts, and the dialog must still have a parent, because the
            // new layer becomes its sibling.
            if (type != engine::ui::Widget::TouchEventType::ENDED || !getParent()) return;
            if (auto* layer = TalkHistoryLayer::create(n)) getParent()->addChild(layer, HISTORY_LAYER_DEPTH);
        });
        if (n == TalkHistoryLayer::BATTLE && isTalkFailDisabled()) {
            button->setEnabled(false);
            button->setColor(engine::Color3B::GRAY);
        }
        panel->addChild(button);
    }
}

void TalkHistoryDialog::addCloseButton() {
    auto* button = imageButton("button_cancel1.png");
    if (!button) return;
    const engine::Size size = panel->getContentSize();
    button->setPosition(engine::Vec2(0.95f * size.width, 0.95f * size.height));
    button->addTouchEventListener([this, button](engine::Ref*, engine::ui::Widget::TouchEventType type) {
        if (type != engine::ui::Widget::TouchEventType::ENDED) return;
        // Disabled before closing, so that a second tap cannot run close() again.
        button->setEnabled(false);
        close();
    });
    panel->addChild(button);
}

void TalkHistoryDialog::close() {
    Qel::SoundUtils::getInstance().playEffect(Qel::SoundUtils::EFFECT_CLOSE);
    // Removal may destroy the dialog, so it stays the last statement and no member is touched
    // after it.
    removeFromParentAndCleanup(true);
}

bool TalkHistoryDialog::isTalkFailDisabled() const {
    return !GameDirector::getInstance().get_main_game_model()->isAlreadyStageFailed();
}
