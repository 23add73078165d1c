#pragma once
// Plays an editor-file animation once for the story scenes (the ending, the journey's and the
// battle's cut-ins and results). A file that cannot be loaded is logged, and the last-frame
// step then runs on the host's next frame instead of never: the scene goes on without it.
#include <functional>
#include <string>

namespace engine {
class Frame;
class Node;
}  // namespace engine

class StoryAnimation {
public:
    StoryAnimation() = delete;

    using Place = std::function<void(engine::Node* node)>;
    using LastFrame = std::function<void()>;
    using FrameEvent = std::function<void(engine::Frame* frame)>;

    // Loads "<stem>", lets `place` anchor, position and add the node, then plays the timeline
    // from frame 0 without looping. Returns the node, or null when the file is missing (the
    // last-frame step is then scheduled on `host`).
    static engine::Node* play(const std::string& stem, engine::Node* host, const Place& place,
                              const LastFrame& lastFrame, const FrameEvent& frameEvent = nullptr);
};
