#pragma once
// The test harness every game test stands on: a temporary writable directory and resource
// root, a headless director of a given frame size with the recording services installed,
// frames on the virtual clock, touches in design coordinates, node lookup by tag path, label
// text, and what the game asked of the host, the speakers, the message box and the log.
//
// One Harness per test; its destructor puts every engine singleton back to a fresh state.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RecordingRenderer.h"
#include "TempDir.h"
#include "engine/NativeBridge.h"
#include "engine/Types.h"
#include "headless/HeadlessBackend.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class Harness {
public:
    static constexpr float FRAME = 1.0f / 30;

    struct Options {
        engine::Size frameSize{640, 1136};
        engine::Size designSize{640, 960};  // 0 x 0: leave the design resolution to the game
        // Empty: the build tree's resource root (shipped databases, generated art).
        // "temp": a fresh temporary directory (see resourceRoot()).
        std::string resourceRoot;
        // Every frame draws into the recording renderer (see drawing()).
        bool recordDrawing = false;
    };

    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Paths (both end with '/').
    const std::string& writablePath() const { return _writable.path(); }
    const std::string& resourceRoot() const { return _resourceRoot; }
    static std::string shippedResourceRoot();  // the build tree's resource root

    // Frames on the virtual clock.
    void frame(float dt = FRAME);
    void frames(int count, float dt = FRAME);
    // Steps frames of 1/30 s until `seconds` of game time have passed (rounded to whole frames).
    void advance(double seconds);
    // For real I/O (HTTP replies from a worker thread): steps frames, sleeping 1 ms of real time
    // between them, until the condition holds or `realSeconds` have passed. Returns the condition.
    bool runUntil(const std::function<bool()>& condition, double realSeconds = 5.0);

    // Touches in design coordinates. tap() touches the centre of the node's bounding box in
    // world space; it returns false (and touches nothing) for a missing node.
    bool tap(engine::Node* node);
    void tapAt(const engine::Vec2& point);
    // Began at the first point, moved through the others, ended at the last.
    void touch(const std::vector<engine::Vec2>& points);
    // One finger held across frames: each phase as its own call, the clock free to run between.
    void touchDown(const engine::Vec2& point);
    void touchMove(const engine::Vec2& point);
    void touchUp(const engine::Vec2& point);
    void backKey();

    // Node lookup: from `root` (default: the running scene) follow child tags in order. A scroll
    // view answers for its content, so a path goes on through it.
    engine::Node* find(std::initializer_list<int> tagPath, engine::Node* root = nullptr) const;
    engine::Node* findByName(const std::string& name, engine::Node* root = nullptr) const;  // depth-first
    engine::Scene* runningScene() const;
    // A label's text, or "" when the node is not a label.
    static std::string labelText(engine::Node* node);
    // Every label text under root (default: the running scene), in drawing order.
    std::vector<std::string> allLabelTexts(engine::Node* root = nullptr) const;

    // What the last frame drew, with recordDrawing on; drawNow() draws the running scene into
    // it at once, on or off.
    const RecordingRenderer& drawing() const { return _drawing; }
    const RecordingRenderer& drawNow();

    // What the game asked of the platform.
    engine::headless::HeadlessBackend& backend() { return _backend; }
    std::vector<engine::NativeBridge::Call> hostCalls() const;
    std::vector<engine::NativeBridge::Call> hostCalls(const std::string& methodName) const;
    // Registers a host method that answers `result` (and is recorded like any other call).
    void answerHost(const std::string& className, const std::string& methodName,
                    const std::string& signature, engine::Value result = engine::Value());
    const std::vector<engine::headless::RecordingAudio::Call>& sounds() { return _backend.audio().calls(); }
    const std::vector<engine::headless::RecordingMessageBox::Shown>& messageBoxes() {
        return _backend.messageBox().shown();
    }
    std::vector<std::string> logLines() const { return _log.lines(); }
    bool logContains(const std::string& text) const { return _log.contains(text); }
    void clearLog() { _log.clear(); }

private:
    void setUp(const Options& options);
    LogCapture _log;  // first in, last out: it takes what the rest logs on the way down
    TempDir _writable;
    TempDir _tempResources;
    std::string _resourceRoot;
    engine::headless::HeadlessBackend _backend;
    RecordingRenderer _drawing;
};

}  // namespace testing_support
