/*
 * Sets up the dimmed modal layer and its centred panel, choosing the panel picture from the size
 * given at construction.
 */
#include "SimpleDialogLayer.h"

#include "UiUtils.h"
#include "engine/Sprite.h"

bool SimpleDialogLayer::initWithColor(const engine::Color4B& color) {
    if (!engine::LayerColor::initWithColor(color)) return false;
    Qel::UiUtils::modalSetting(this, -1, false);
    // Follows the base initialiser, so that 128 of 255, about half, holds whatever alpha the
    // colour carries.
    setOpacity(128);
    // Virtual, so a subclass's widgets are built during this call; what they read must already be
    // set by the constructor.
    addUI();
    return true;
}

void SimpleDialogLayer::addUI() {
    panel = engine::Sprite::createWithSpriteFrameName(getDialogFileName());
    if (!panel) panel = engine::Sprite::create();
    const engine::Size& size = getContentSize();
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel);
}

std::string SimpleDialogLayer::getDialogFileName() {
    switch (dialog_size) {
        case 1: return "panel_S_02.png";
        case 2: return "panel_M_01.png";
        case 3: return "panel_L_01.png";
        default: return "panel_S_01.png";
    }
}
