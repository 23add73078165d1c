/*
 * Loads an animation by its stem, lets the caller place its node, and plays it once from frame 0.
 */
#include "StoryAnimation.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/NodeAnimation.h"

engine::Node* StoryAnimation::play(const std::string& stem, engine::Node* host, const Place& place,
                                   const LastFrame& lastFrame, const FrameEvent& frameEvent) {
    engine::Node* node = engine::NodeAnimationLoader::createNode(stem);
    engine::ActionTimeline* timeline = node ? engine::NodeAnimationLoader::createTimeline(stem) : nullptr;
    if (!node || !timeline) {
        engine::log("[StoryAnimation::play()] no animation '%s': going on without it", stem.c_str());
        // The callback is put off rather than made here, so a caller still inside init() can
        // finish first. It is captured by value because the reference ends with this call.
        if (host && lastFrame) host->scheduleOnce([lastFrame](float) { lastFrame(); }, 0, "story_animation_" + stem);
        return nullptr;
    }
    place(node);
    if (frameEvent) timeline->setFrameEventCallFunc(frameEvent);
    if (lastFrame) timeline->setLastFrameCallFunc(lastFrame);
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    return node;
}
