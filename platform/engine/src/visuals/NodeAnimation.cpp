/*
 * Loads a node tree and its keyframe timeline from one JSON file and plays the timeline on that
 * tree. createNode and createTimeline read the file separately and number its nodes in the same
 * pre-order, which ties a track to its node. During play, step turns elapsed time into a frame
 * number, applyFrame looks up the numbered nodes and sets their properties, and step then reports
 * events and the end of the range. Callbacks may start another play, so step checks a play number
 * after calling them.
 */
#include "engine/NodeAnimation.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace engine {

using nlohmann::json;

// ---- The file ----

enum class Property { POSITION, SCALE, ROTATION, OPACITY, VISIBLE };

// One value of a track at a frame. Properties with a single number use a, and VISIBLE stores 1 or
// 0 there. tween says whether the value moves evenly towards the next key or holds until it.
struct Keyframe {
    int frame = 0;
    float a = 0, b = 0;  // b: the second component of position and scale
    bool tween = true;
};

struct Track {
    int nodeId = 0;
    Property property = Property::POSITION;
    std::vector<Keyframe> keys;  // by frame
};

// The parsed timeline, shared between an ActionTimeline and its clones. readTimeline makes sure
// that fps is above zero and duration is not negative, on which the divisions and clamps of the
// playback rely.
struct TimelineData {
    float fps = 60;
    int duration = 0;
    std::vector<AnimationInfo> animations;
    std::vector<std::pair<int, std::string>> events;  // by frame
    std::vector<Track> tracks;
};

namespace {

// Marks the nodes made from a file with their place in it (pre-order), so that a timeline
// finds them again under the node it runs on.
class FileObject {
public:
    virtual ~FileObject() = default;
    int fileId = -1;
};

// Adds the file number to a Node or Sprite by inheritance. collectFileNodes can then recognise
// such a node with a dynamic_cast, and nodes added by other code are passed over.
template <class Base>
class FileMade : public Base, public FileObject {
public:
    static FileMade* create() {
        auto* n = new FileMade();
        n->init();
        n->autorelease();
        return n;
    }
};
using FileNode = FileMade<Node>;
using FileSprite = FileMade<Sprite>;

// Returns true when out is an object with a "root" object, so callers may index "root" directly.
// An empty file is treated like one that cannot be read.
bool readFile(const std::string& stem, json& out) {
    std::string name = stem + ".anim.json";
    FileUtils* files = FileUtils::getInstance();
    std::string text = files->getStringFromFile(files->fullPathForFilename(name));
    if (text.empty()) {
        log("NodeAnimationLoader: cannot read '%s'", name.c_str());
        return false;
    }
    // The false argument makes the parser return a discarded value instead of throwing, so bad
    // syntax ends in the log below.
    out = json::parse(text, nullptr, false);
    if (out.is_discarded() || !out.is_object() || !out.contains("root") || !out["root"].is_object()) {
        log("NodeAnimationLoader: '%s' is not a node animation", name.c_str());
        return false;
    }
    return true;
}

Vec2 pair(const json& v) { return Vec2(v.at(0).get<float>(), v.at(1).get<float>()); }

// A single number scales both axes alike: 2 is read as (2, 2).
Vec2 scalePair(const json& v) {
    if (v.is_number()) return Vec2(v.get<float>(), v.get<float>());
    return pair(v);
}

void readTracks(const json& node, int& nextId, std::vector<Track>& out) {
    // The number is taken before the children are visited, and a node without a timeline uses one
    // up too. buildNode must count in the same way, or tracks would move the wrong nodes. A root
    // with children A and B, where A has a child C, gives root 0, A 1, C 2 and B 3.
    int id = nextId++;
    if (node.contains("timeline")) {
        static const std::pair<const char*, Property> names[] = {{"position", Property::POSITION},
                                                                 {"scale", Property::SCALE},
                                                                 {"rotation", Property::ROTATION},
                                                                 {"opacity", Property::OPACITY},
                                                                 {"visible", Property::VISIBLE}};
        const json& timeline = node["timeline"];
        for (const auto& [key, property] : names) {
            if (!timeline.contains(key)) continue;
            Track track;
            track.nodeId = id;
            track.property = property;
            for (const json& k : timeline[key]) {
                Keyframe f;
                f.frame = k.at("frame").get<int>();
                const json& v = k.at("value");
                if (property == Property::POSITION || property == Property::SCALE) {
                    Vec2 p = property == Property::SCALE ? scalePair(v) : pair(v);
                    f.a = p.x;
                    f.b = p.y;
                } else if (property == Property::VISIBLE) {
                    f.a = v.get<bool>() ? 1.f : 0.f;
                } else {
                    f.a = v.get<float>();
                }
                // Visibility has no values in between, so its keys hold whatever the file says.
                // Other properties tween unless the key turns it off.
                f.tween = property != Property::VISIBLE && k.value("tween", true);
                track.keys.push_back(f);
            }
            // valueAt needs the keys in frame order. The stable sort leaves keys on the same frame
            // in file order.
            std::stable_sort(track.keys.begin(), track.keys.end(),
                             [](const Keyframe& x, const Keyframe& y) { return x.frame < y.frame; });
            // Tracks without keys are dropped, because valueAt reads the first and last key
            // without checking.
            if (!track.keys.empty()) out.push_back(std::move(track));
        }
    }
    if (node.contains("children")) {
        for (const json& child : node["children"]) readTracks(child, nextId, out);
    }
}

std::shared_ptr<TimelineData> readTimeline(const json& file) {
    auto data = std::make_shared<TimelineData>();
    data->fps = file.value("fps", 60.f);
    if (data->fps <= 0) data->fps = 60;
    data->duration = std::max(0, file.value("duration", 0));
    if (file.contains("animations")) {
        for (const json& a : file["animations"]) {
            data->animations.push_back({a.at("name").get<std::string>(), a.at("start").get<int>(), a.at("end").get<int>()});
        }
    }
    if (file.contains("events")) {
        for (const json& e : file["events"]) data->events.emplace_back(e.at("frame").get<int>(), e.at("name").get<std::string>());
        std::stable_sort(data->events.begin(), data->events.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    }
    int nextId = 0;
    readTracks(file["root"], nextId, data->tracks);
    return data;
}

// Builds a node and its children with the property values from the file. A missing or ill-typed
// required value throws a json exception, which createNode catches; nodes made up to then are
// autoreleased.
Node* buildNode(const json& j, int& nextId) {
    int id = nextId++;
    Node* node = nullptr;
    bool sprite = j.contains("frame") || j.contains("file") || j.value("type", std::string()) == "Sprite";
    if (sprite) {
        FileSprite* s = FileSprite::create();
        s->fileId = id;
        if (j.contains("frame")) {
            std::string name = j["frame"].get<std::string>();
            if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
                s->setSpriteFrame(frame);
            } else {
                // A missing picture is logged, but the sprite stays in the tree, so the numbers of
                // later nodes still match the tracks.
                log("NodeAnimationLoader: no sprite frame named '%s'", name.c_str());
            }
        } else if (j.contains("file")) {
            s->setTexture(j["file"].get<std::string>());
        }
        node = s;
    } else {
        FileNode* n = FileNode::create();
        n->fileId = id;
        node = n;
    }
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    if (j.contains("name")) node->setName(j["name"].get<std::string>());
    if (j.contains("tag")) node->setTag(j["tag"].get<int>());
    if (j.contains("anchor")) node->setAnchorPoint(pair(j["anchor"]));
    if (j.contains("size")) {
        Vec2 s = pair(j["size"]);
        node->setContentSize(Size(s.x, s.y));
    }
    if (j.contains("position")) node->setPosition(pair(j["position"]));
    if (j.contains("scale")) {
        Vec2 s = scalePair(j["scale"]);
        node->setScale(s.x, s.y);
    }
    if (j.contains("rotation")) node->setRotation(j["rotation"].get<float>());
    // The clamp comes before the cast: without it 256 would wrap to 0 and make the node invisible.
    if (j.contains("opacity")) node->setOpacity(static_cast<uint8_t>(std::clamp(j["opacity"].get<int>(), 0, 255)));
    if (j.contains("visible")) node->setVisible(j["visible"].get<bool>());
    if (j.contains("color")) {
        const json& c = j["color"];
        node->setColor(Color3B(c.at(0).get<uint8_t>(), c.at(1).get<uint8_t>(), c.at(2).get<uint8_t>()));
    }
    if (j.contains("z")) node->setLocalZOrder(j["z"].get<int>());
    if (auto* s = dynamic_cast<Sprite*>(node)) {
        s->setFlippedX(j.value("flipX", false));
        s->setFlippedY(j.value("flipY", false));
    }
    if (j.contains("children")) {
        for (const json& child : j["children"]) node->addChild(buildNode(child, nextId));
    }
    return node;
}

void collectFileNodes(Node* node, std::unordered_map<int, Node*>& out) {
    // emplace keeps the first node met for a number, parents before their children.
    if (auto* f = dynamic_cast<FileObject*>(node)) out.emplace(f->fileId, node);
    for (Node* child : node->getChildren()) collectFileNodes(child, out);
}

// Gives the track's value at a frame, with second choosing b over a. Before the first key and
// after the last one, the value of that key holds. Keys at frames 10 and 20 with values 0 and 100
// give 50 at frame 15.
float valueAt(const std::vector<Keyframe>& keys, int frame, bool second) {
    auto pick = [second](const Keyframe& k) { return second ? k.b : k.a; };
    if (frame <= keys.front().frame) return pick(keys.front());
    if (frame >= keys.back().frame) return pick(keys.back());
    size_t i = 0;
    while (keys[i + 1].frame <= frame) ++i;
    // Here k0.frame <= frame < k1.frame, so the division below cannot be by zero. Of several keys
    // on one frame between the ends, the loop settles on the last.
    const Keyframe& k0 = keys[i];
    const Keyframe& k1 = keys[i + 1];
    if (!k0.tween) return pick(k0);
    float t = static_cast<float>(frame - k0.frame) / static_cast<float>(k1.frame - k0.frame);
    return pick(k0) + (pick(k1) - pick(k0)) * t;
}

}  // namespace

// ---- Loader ----

Node* NodeAnimationLoader::createNode(const std::string& stem) {
    json file;
    if (!readFile(stem, file)) return nullptr;
    try {
        // Sheets are loaded first, since buildNode looks up sprite frames by name in the cache
        // they fill.
        if (file.contains("sheets")) {
            for (const json& sheet : file["sheets"]) {
                SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.get<std::string>());
            }
        }
        int nextId = 0;
        return buildNode(file["root"], nextId);
    } catch (const json::exception& e) {
        log("NodeAnimationLoader: '%s.anim.json': %s", stem.c_str(), e.what());
        return nullptr;
    }
}

ActionTimeline* NodeAnimationLoader::createTimeline(const std::string& stem) {
    json file;
    if (!readFile(stem, file)) return nullptr;
    std::shared_ptr<TimelineData> data;
    try {
        data = readTimeline(file);
    } catch (const json::exception& e) {
        log("NodeAnimationLoader: '%s.anim.json': %s", stem.c_str(), e.what());
        return nullptr;
    }
    auto* timeline = new ActionTimeline();
    timeline->_data = std::move(data);
    // The range ends at the full duration until a play call narrows it.
    timeline->_end = timeline->_data->duration;
    timeline->autorelease();
    return timeline;
}

// ---- Timeline ----

ActionTimeline::~ActionTimeline() = default;

// The copy shares the parsed data, so cloning does not read the file again. It gets the tag, but
// not the playback position, the loop setting or the callbacks.
ActionTimeline* ActionTimeline::clone() const {
    auto* copy = new ActionTimeline();
    copy->_data = _data;
    copy->_end = _data->duration;
    copy->setTag(getTag());
    copy->autorelease();
    return copy;
}

int ActionTimeline::getDuration() const { return _data->duration; }

float ActionTimeline::getFrameRate() const { return _data->fps; }

bool ActionTimeline::hasAnimationInfo(const std::string& name) const {
    return getAnimationInfo(name).startIndex >= 0;
}

// The first entry with the name wins. For an unknown name the result is a default AnimationInfo;
// hasAnimationInfo and play depend on its startIndex being negative.
AnimationInfo ActionTimeline::getAnimationInfo(const std::string& name) const {
    for (const AnimationInfo& a : _data->animations) {
        if (a.name == name) return a;
    }
    return AnimationInfo();
}

void ActionTimeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // A goto call made before the action had a target could not pose any node, so that frame is
    // applied now. A timeline nobody has moved leaves the nodes as they were built.
    if (_playing || _current != 0) applyFrame(_current);
}

void ActionTimeline::gotoFrameAndPlay(int startIndex, bool loop) { gotoFrameAndPlay(startIndex, _data->duration, loop); }

void ActionTimeline::gotoFrameAndPlay(int startIndex, int endIndex, bool loop) {
    // The new number tells a step that is waiting on a callback that its play is over.
    ++_playId;
    _start = std::clamp(startIndex, 0, _data->duration);
    // The end is clamped against the start already clamped above, so the range has at least one
    // frame: start 30 with end 10 plays frame 30 alone.
    _end = std::clamp(endIndex, _start, _data->duration);
    _current = _start;
    _time = 0;
    _loop = loop;
    _playing = true;
    // The start frame is shown right away, but its events wait for the first step, which this flag
    // makes include that frame.
    _firstStep = true;
    _endReported = false;
    applyFrame(_current);
}

// Shows a single frame and stops there. Events and the last-frame callback are not called, since
// that happens in step.
void ActionTimeline::gotoFrameAndPause(int frameIndex) {
    ++_playId;
    _current = std::clamp(frameIndex, 0, _data->duration);
    _playing = false;
    applyFrame(_current);
}

void ActionTimeline::play(const std::string& animationName, bool loop) {
    AnimationInfo info = getAnimationInfo(animationName);
    if (info.startIndex < 0) {
        log("ActionTimeline: no animation named '%s'", animationName.c_str());
        return;
    }
    gotoFrameAndPlay(info.startIndex, info.endIndex, loop);
}

void ActionTimeline::applyFrame(int frame) {
    if (!_target || _data->tracks.empty()) return;
    std::unordered_map<int, Node*> nodes;
    // The nodes are looked up again for each frame, so no pointer is kept to a node that may have
    // been removed. Tracks whose node is gone are skipped.
    collectFileNodes(_target, nodes);
    for (const Track& track : _data->tracks) {
        auto it = nodes.find(track.nodeId);
        if (it == nodes.end()) continue;
        Node* node = it->second;
        float a = valueAt(track.keys, frame, false);
        switch (track.property) {
            case Property::POSITION: node->setPosition(Vec2(a, valueAt(track.keys, frame, true))); break;
            case Property::SCALE: node->setScale(a, valueAt(track.keys, frame, true)); break;
            case Property::ROTATION: node->setRotation(a); break;
            // Rounds to the nearest whole number and clamps to the byte range before the cast,
            // which would otherwise wrap.
            case Property::OPACITY: node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(a), 0L, 255L))); break;
            case Property::VISIBLE: node->setVisible(a != 0); break;
        }
    }
}

// Moves playback on by dt. A long step may cover several frames or whole loops; the node is posed
// once per pass, but events on skipped frames are still reported, in frame order.
void ActionTimeline::step(float dt) {
    if (!_playing || !_target) return;
    // Callbacks can stop the action or remove the node, so both are kept alive until this call
    // ends.
    RefGuard keepSelf(this);
    RefGuard keepNode(_target);
    const unsigned long play = _playId;
    _time += dt;
    // The frame comes from the total time since the start rather than from adding up steps, so
    // rounding does not build up. The epsilon keeps a time that falls a hair short of a frame from
    // showing the one before it.
    int target = _start + static_cast<int>(std::floor((_time + ACTION_TIME_EPSILON) * _data->fps));
    // Events are due after the last frame reported, or from the current frame on the first step.
    // When time has not reached a new frame, from lies past upto and no event repeats.
    int from = _firstStep ? _current : _current + 1;
    for (;;) {
        int upto = std::min(target, _end);
        applyFrame(upto);
        _current = upto;
        _firstStep = false;
        for (const auto& [frame, name] : _data->events) {
            if (frame < from || frame > upto) continue;
            // Tested inside the loop because an earlier event's callback may have cleared it.
            if (!_frameEventCallback) break;
            EventFrame event(frame, _target, name);
            // The copy keeps the function alive if the callback replaces or clears the member
            // while it runs.
            auto callback = _frameEventCallback;
            callback(&event);
            // The callback may have jumped, paused or started another range. The local frame
            // numbers then belong to the old play, so nothing more is done with them.
            if (!stillPlaying(play)) return;
        }
        // The flag reports the end once per pass, even when several steps land on the last frame.
        // Without looping, _playing is cleared first, so the callback finds the timeline stopped
        // and may start it again.
        if (upto == _end && !_endReported) {
            _endReported = true;
            if (!_loop) _playing = false;
            if (_lastFrameCallback) {
                auto callback = _lastFrameCallback;
                callback();
                if (!stillPlaying(play)) return;
            }
        }
        if (!_loop && upto == _end) {
            _playing = false;
            return;
        }
        if (target <= _end) return;
        // Past the end of a loop: round to the start frame again.
        const int period = _end - _start + 1;
        // Both ends of the range count, so a loop from 0 to 9 has a period of 10. A target of 12
        // first plays up to 9, then becomes 2, and the next pass covers frames 0 to 2. The time
        // drops by the same period, so later steps agree.
        target -= period;
        _time -= static_cast<float>(period) / _data->fps;
        _current = _start;
        from = _start;
        _endReported = false;
    }
}

}  // namespace engine
