#pragma once
// Pieces the three collection detail dialogs share: the close button at a corner of the
// panel, their black fitted labels, the share bar hanging below the panel, and the vertical
// placement that centres share bar, panel and picture together above a margin of 100.
#include <functional>
#include <string>

#include "engine/Types.h"

class AutostretchLabel;
class SnsButtonBar;

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace CollectionDialogParts {

constexpr int SNS_BUTTON_BAR_TAG = 0;
constexpr float BOTTOM_MARGIN = 100.0f;

// The item's picture, anchored at its bottom centre at (half the panel's width, y), or null
// when the frame is missing.
engine::Sprite* addPicture(engine::Sprite* panel, const std::string& frame, float y, float scale = 1.0f);

// "button_cancel1.png" at (k x width, k x height) of the panel; a finished touch disables it
// and calls close.
void addCloseButton(engine::Sprite* panel, float k, const std::function<void()>& close);

// A standard label, black, fitted to maxWidth, anchored and placed on the panel.
AutostretchLabel* addLabel(engine::Sprite* panel, const std::string& text, float size, float maxWidth,
                           const engine::Vec2& anchor, const engine::Vec2& position, bool centred);

// The share bar without a share reward, save button shown, below the panel's lower edge.
SnsButtonBar* addSnsButtonBar(engine::Sprite* panel, const std::string& text, const std::string& imagePath);

// Places the panel on the dialog: with its share bar (found by tag) bar, panel and picture
// are centred together between 100 and the top; without it panel and picture are.
void placePanel(engine::Node* dialog, engine::Sprite* panel, float pictureHeight);

}  // namespace CollectionDialogParts
