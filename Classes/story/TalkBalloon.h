#pragma once
// The speech balloons shared by the talk scenes and the talk history: a nine-slice balloon
// of the speaker's picture holding a line's text or picture, and the speaker's icon beside it.
// A picture the loaded sheets lack gives no node (the engine logs the name): a missing
// balloon gives a null balloon, a missing picture or icon is left out.
#include <string>

#include "Scenario.h"

namespace engine {
class Node;
namespace ui {
class Scale9Sprite;
}
}  // namespace engine

class TalkBalloon {
public:
    TalkBalloon() = delete;

    static constexpr float TEXT_SIZE = 28;

    // The balloon with the line's text, its height the text's plus half the picture's own.
    static engine::ui::Scale9Sprite* createText(const Scenario& line);
    // The balloon with the line's picture, shrunk to 90 % of the balloon's width when wider.
    static engine::ui::Scale9Sprite* createImage(const Scenario& line);
    // The icon, bottom-left corner at the role's icon point on the node's bottom edge (the
    // node must be placed already). Nothing when the frame is missing or the name empty.
    static void addIcon(engine::Node* node, const Scenario& line, const std::string& iconFileName);
};
