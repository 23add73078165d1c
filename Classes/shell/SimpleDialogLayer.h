#pragma once
// The base of the game's dialogs: a full-screen layer dimmed with black at opacity 128 that
// swallows every touch, with a panel picture centred on it. The subclass picks the panel by
// its size and lays its widgets out on the panel, in the panel's coordinates.
//
// A panel frame missing from the loaded sheets is logged by the engine and replaced by an
// empty sprite, so that the dialog still blocks the screen and its widgets still have a
// parent.
#include <cstdint>
#include <string>

#include "engine/Layer.h"

namespace engine {
class Sprite;
}

class SimpleDialogLayer : public engine::LayerColor {
public:
    // 0 "panel_S_01.png", 1 "panel_S_02.png", 2 "panel_M_01.png", 3 "panel_L_01.png";
    // any other value "panel_S_01.png".
    using DialogSize = uint8_t;

    using engine::LayerColor::initWithColor;
    // The full-screen layer in the colour, made modal, at opacity 128, with its UI added.
    bool initWithColor(const engine::Color4B& color) override;
    // The panel, centred on the layer. Overrides call this first.
    virtual void addUI();
    virtual std::string getDialogFileName();

    engine::Sprite* getPanel() const { return panel; }

protected:
    explicit SimpleDialogLayer(DialogSize size) : dialog_size(size) {}

    DialogSize dialog_size;
    engine::Sprite* panel = nullptr;  // a child of the layer
};
