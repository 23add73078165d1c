/*
 * Builds a dimmed modal layer whose panel is a button, with a stretched label on top of it. create
 * runs initWithColor through initOrDelete, and that sets up the layer first and then lets addUI
 * make the panel and the label.
 */
#include "MessageDialog.h"

#include <new>

#include "AutostretchLabel.h"
#include "UiUtils.h"

MessageDialog* MessageDialog::create(const std::string& text, DialogSize size, const engine::Vec2& anchor,
                                     const engine::Vec2& relativePosition, const engine::Color4B& color) {
    return engine::initOrDelete(new (std::nothrow) MessageDialog(size),
                                [&](MessageDialog* dialog) {
                                    return dialog->initWithColor(color, text, anchor, relativePosition);
                                });
}

bool MessageDialog::initWithColor(const engine::Color4B& color, const std::string& text, const engine::Vec2& anchor,
                                  const engine::Vec2& relativePosition) {
    if (!engine::LayerColor::initWithColor(color)) return false;
    Qel::UiUtils::modalSetting(this, -1, false);
    // Set after the colour, so the layer's opacity is 128 whatever alpha the caller's colour
    // carries.
    setOpacity(128);
    addUI(text, anchor, relativePosition);
    return true;
}

std::string MessageDialog::getDialogFileName() {
    switch (dialog_size) {
        case 1: return "panel_M_01.png";
        case 2: return "panel_L_01.png";
        default: return "panel_S_01.png";
    }
}

void MessageDialog::addTouchEventToDialogBox(const engine::ui::Widget::TouchCallback& callback) {
    // The panel is null until addUI has run, so this needs a dialog that was initialised
    // successfully.
    panel->addTouchEventListener(callback);
}

void MessageDialog::addUI(const std::string& text, const engine::Vec2& anchor, const engine::Vec2& relativePosition) {
    const std::string frame = getDialogFileName();
    // One frame serves all three button states, so the panel looks the same while it is pressed.
    panel = engine::ui::Button::create(frame, frame, frame, engine::ui::TextureResType::PLIST);
    const engine::Size& layerSize = getContentSize();
    panel->setPosition(engine::Vec2(layerSize.width / 2, layerSize.height / 2));
    addChild(panel);

    const engine::Size size = panel->getContentSize();
    AutostretchLabel* label = Qel::UiUtils::createStandardLabel(text, 40);
    label->enableAutostretch(size.width * 0.8f, size.height * 0.8f);
    label->setAnchorPoint(anchor);
    // The y term is subtracted because node coordinates grow upwards. On a 500 x 400 panel, (0.5,
    // 0.25) gives x = 50 + 200 = 250 and y = 360 - 80 = 280.
    label->setPosition(size.width * 0.1f + size.width * 0.8f * relativePosition.x,
                       size.height * 0.9f - size.height * 0.8f * relativePosition.y);
    label->setTextColor(engine::Color4B::BLACK);
    panel->addChild(label);
}
