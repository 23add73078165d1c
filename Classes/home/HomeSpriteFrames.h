#pragma once
// Frame lookups the home screen's sprites and dialogs share: a frame by name with the log
// line of a missing one, a frame animation that leaves missing frames out instead of adding
// null, and a picture standing on a panel.
#include <string>
#include <vector>

namespace engine {
class ActionInterval;
class Animation;
class Node;
class SpriteFrame;
}  // namespace engine

class HomeSpriteFrames {
public:
    HomeSpriteFrames() = delete;

    // The cached frame, or null after the line "Invalid spriteFrameName: <name>".
    static engine::SpriteFrame* find(const std::string& name);
    // The frames that exist, each shown `delay` seconds, played once, showing again at the end
    // the frame shown before it started.
    static engine::Animation* animation(const std::vector<std::string>& names, float delay);
    // An Animate of that animation; a plain wait of the same length when no frame exists.
    static engine::ActionInterval* animate(const std::vector<std::string>& names, float delay);
    // A picture standing on the top edge of a dialog's panel (anchored at its bottom centre,
    // at the middle of the top edge); its height, or 0 when the frame is missing.
    static float standOnTop(engine::Node* panel, const std::string& frameName);
};
