#pragma once
// A text on a panel that can itself be tapped, over a dimmed, touch-swallowing layer. What a
// tap on the panel does is the caller's (addTouchEventToDialogBox).
#include <cstdint>
#include <string>

#include "engine/Button.h"
#include "engine/Layer.h"

class MessageDialog : public engine::LayerColor {
public:
    // 1 "panel_M_01.png", 2 "panel_L_01.png", 0 and any other value "panel_S_01.png".
    using DialogSize = uint8_t;

    // The text is anchored at `anchor` and placed at `relativePosition` over the inner 80 %
    // of the panel, measured from its top-left corner (y growing downwards).
    static MessageDialog* create(const std::string& text, DialogSize size, const engine::Vec2& anchor,
                                 const engine::Vec2& relativePosition, const engine::Color4B& color);

    using engine::LayerColor::initWithColor;
    bool initWithColor(const engine::Color4B& color, const std::string& text, const engine::Vec2& anchor,
                       const engine::Vec2& relativePosition);
    std::string getDialogFileName();
    void addTouchEventToDialogBox(const engine::ui::Widget::TouchCallback& callback);

    engine::ui::Button* getPanel() const { return panel; }

protected:
    explicit MessageDialog(DialogSize size) : dialog_size(size) {}

private:
    void addUI(const std::string& text, const engine::Vec2& anchor, const engine::Vec2& relativePosition);

    engine::ui::Button* panel = nullptr;  // a child of the layer
    DialogSize dialog_size;
};
