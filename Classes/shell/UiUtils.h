#pragma once
// Small UI helpers every screen uses: the standard label, making a layer modal, and the rule
// for asking the player for a store review.
#include <string>

class AutostretchLabel;

namespace engine {
class Layer;
}

namespace Qel {

class UiUtils {
public:
    UiUtils() = delete;

    inline static const std::string STANDARD_FONT = "fonts/Marker Felt.ttf";

    // An AutostretchLabel in the standard font at `size` points, sized to its text, aligned
    // left and top; no fit is enabled.
    static AutostretchLabel* createStandardLabel(const std::string& text, float size);

    // Swallows every touch that reaches the layer (a listener bound to it, so it goes with
    // the layer and comes before whatever is drawn under it). With closeOnEnd, the end of a
    // touch removes the layer from its parent. The priority is passed on to the listener,
    // which follows the drawing order regardless.
    static void modalSetting(engine::Layer* layer, int priority, bool closeOnEnd);

    // Neither reviewed nor refused yet.
    static bool canReviewRequest();
};

}  // namespace Qel
