#pragma once
// Editor-file node animations: a node tree and its timeline, read from "<stem>.anim.json"
// (the stem is a resource name such as "res/fever/fever", found through FileUtils).
//
//   Node* node = NodeAnimationLoader::createNode("res/White/White");
//   ActionTimeline* timeline = NodeAnimationLoader::createTimeline("res/White/White");
//   parent->addChild(node);
//   node->runAction(timeline);
//   timeline->setLastFrameCallFunc([] { ... });
//   timeline->gotoFrameAndPlay(0, false);
//
// File format (JSON; every key optional unless marked):
//   {
//     "fps": 60,                       frames per second (default 60)
//     "duration": 90,                  number of the last frame: the timeline runs 0..duration
//     "sheets": ["res/fever/fever.plist"],   sprite sheets added to the frame cache first
//     "animations": [{"name": "loop", "start": 0, "end": 60}],   named frame ranges
//     "events": [{"frame": 30, "name": "effect_start"}],         frame events
//     "root": NODE                     (required)
//   }
//   NODE = {
//     "name": "flash", "tag": 3,
//     "frame": "p_white.png"           a sprite showing a frame of the cache, or
//     "file": "res/White/white.png",   a sprite showing a picture file (either makes a sprite;
//                                      a missing picture is logged and leaves the sprite empty)
//     "position": [x, y], "anchor": [x, y] (default: 0.5, 0.5 for sprites, 0, 0 otherwise),
//     "size": [w, h] (content size; a sprite keeps its picture's size unless given),
//     "scale": s or [sx, sy], "rotation": degrees clockwise, "opacity": 0..255,
//     "visible": true, "color": [r, g, b], "z": local z order, "flipX": false, "flipY": false,
//     "children": [NODE, ...],
//     "timeline": {                    keyframes of this node
//       "position": [{"frame": 0, "value": [x, y]}, {"frame": 30, "value": [x, y]}],
//       "scale":    [{"frame": 0, "value": s or [sx, sy]}],
//       "rotation": [{"frame": 0, "value": degrees}],
//       "opacity":  [{"frame": 0, "value": 0..255}],
//       "visible":  [{"frame": 0, "value": true}]
//     }
//   }
// Between two keyframes a value moves linearly; a keyframe with "tween": false holds its value
// until the next one, and visibility always holds. Before the first keyframe the first value
// applies, after the last the last. Nodes of the file cascade opacity and colour to their
// children. A file that cannot be read or parsed makes createNode and createTimeline return
// null with a log line.
//
// Playing. The timeline is an action that never finishes by itself: it stays on its node until
// the node is cleaned up or the action stopped, so it can be played again. Nothing moves until
// a gotoFrameAndPlay. From then on each frame of the director adds its dt; the shown frame is
// start + whole frames elapsed (at `fps`). A play shows its start frame at once; on each step
// the node tree takes the state of the new frame, then the frame events of every frame passed
// (the start frame's on the first step) fire in order, then, when the end frame is reached,
// the last-frame callback fires, once per pass. Without loop the play stops there (isPlaying
// false, the end frame stays shown); with loop the next frame after the end is the start frame
// again. No callback fires once the node has been cleaned up or the action stopped, also within
// the same step; a callback may remove the node or start another play.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"

namespace engine {

class Node;

// A point on the timeline handed to the frame-event callback (valid during the call).
class Frame {
public:
    virtual ~Frame() = default;
    int getFrameIndex() const { return _frameIndex; }
    Node* getNode() const { return _node; }  // the node the timeline runs on

protected:
    Frame(int index, Node* node) : _frameIndex(index), _node(node) {}
    int _frameIndex;
    Node* _node;
};

class EventFrame : public Frame {
public:
    EventFrame(int index, Node* node, const std::string& event) : Frame(index, node), _event(event) {}
    const std::string& getEvent() const { return _event; }

private:
    std::string _event;
};

struct AnimationInfo {
    std::string name;
    int startIndex = -1;
    int endIndex = -1;
};

struct TimelineData;

class ActionTimeline : public Action {
public:
    ~ActionTimeline() override;

    ActionTimeline* clone() const override;  // same file, not playing, no callbacks
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    void gotoFrameAndPlay(int startIndex) { gotoFrameAndPlay(startIndex, true); }
    void gotoFrameAndPlay(int startIndex, bool loop);
    void gotoFrameAndPlay(int startIndex, int endIndex, bool loop);
    // Shows the frame and stops there.
    void gotoFrameAndPause(int frameIndex);
    // Plays a named range; logged and ignored when the name is unknown.
    void play(const std::string& animationName, bool loop);

    bool isPlaying() const { return _playing; }
    bool isLoop() const { return _loop; }
    int getCurrentFrame() const { return _current; }
    int getStartFrame() const { return _start; }
    int getEndFrame() const { return _end; }
    int getDuration() const;
    float getFrameRate() const;

    bool hasAnimationInfo(const std::string& name) const;
    AnimationInfo getAnimationInfo(const std::string& name) const;  // indexes -1 when absent

    void setLastFrameCallFunc(const std::function<void()>& callback) { _lastFrameCallback = callback; }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }
    void setFrameEventCallFunc(const std::function<void(Frame*)>& callback) { _frameEventCallback = callback; }
    void clearFrameEventCallFunc() { _frameEventCallback = nullptr; }

private:
    friend class NodeAnimationLoader;
    ActionTimeline() = default;
    void applyFrame(int frame);
    // False when the callback stopped this play (clean-up, stop, another play).
    bool stillPlaying(unsigned long play) const { return _target && _playId == play; }

    std::shared_ptr<const TimelineData> _data;
    bool _playing = false;
    bool _loop = false;
    bool _firstStep = false;     // the start frame's events are still due
    bool _endReported = false;
    int _start = 0, _end = 0, _current = 0;
    float _time = 0;             // seconds since the start frame, this pass
    unsigned long _playId = 0;
    std::function<void()> _lastFrameCallback;
    std::function<void(Frame*)> _frameEventCallback;
};

class NodeAnimationLoader {
public:
    // The node tree of "<stem>.anim.json"; null (and a log line) when it cannot be read.
    static Node* createNode(const std::string& stem);
    // The timeline of the same file, to be run on that node; null when it cannot be read.
    static ActionTimeline* createTimeline(const std::string& stem);
};

}  // namespace engine
