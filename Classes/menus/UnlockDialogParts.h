#pragma once
// What the three unlock dialogs share: the unlock button (buy, or open the points purchase
// when the points are short), the cancel button, their labels and the rebuild listener.
#include <functional>
#include <string>

#include "UnlockModel.h"
#include "engine/Button.h"
#include "engine/Types.h"

class AutostretchLabel;
class SimpleDialogLayer;
namespace engine {
class Node;
}

class UnlockDialogParts {
public:
    UnlockDialogParts() = delete;

    inline static const std::string UNLOCK_FILE = "button_select004.png";
    inline static const std::string SHORT_OF_POINTS_FILE = "button_select010.png";
    inline static const std::string CANCEL_FILE = "button_select003.png";

    using PriceTest = bool (UnlockModel::*)() const;

    // Anchored at its middle bottom; its picture follows the price test now. A finished tap
    // tests again: buys the model's pressed item, or opens the points purchase above the
    // dialog. The purchase may take the dialog down inside the tap: only the button is
    // touched afterwards.
    static engine::ui::Button* createUnlockButton(SimpleDialogLayer* dialog, PriceTest test, const engine::Vec2& position);
    // Anchored at its middle bottom; a finished tap disables it and runs close.
    static engine::ui::Button* createCancelButton(const std::function<void()>& close, const engine::Vec2& position);

    // A standard label on the panel, anchored at its middle top, centre-aligned; fitted to
    // fitWidth when it is above 0.
    static AutostretchLabel* addLabel(engine::Node* panel, const std::string& text, float size,
                                      const engine::Vec2& position, const engine::Color4B& color, float fitWidth = 0);
    // The y of a label that follows `above` with a gap of 0.2 of its own height.
    static float below(engine::Node* above, engine::Node* label);

    // The rebuild on "notice_reflesh_unlock_dialog" (one dialog at a time).
    static void addRefleshListener(const std::function<void()>& reflesh);
    static void removeRefleshListener();

    // Where stat icon `index` of `count` stands, as a share of the width.
    static float getIconPositionPer(int count, int index);
};
