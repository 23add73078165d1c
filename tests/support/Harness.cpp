/*
 * Sets up the engine for a test without a real window, drives it frame by frame and offers ways to
 * send input and inspect the scene. The engine's director, file utilities and native bridge are
 * shared singletons, so both construction and destruction reset them to keep one test's state out
 * of the next. Nothing moves by itself: input goes straight to the event dispatcher, and time
 * passes only when a test runs frames through frame(), frames(), advance() or runUntil().
 */
#include "Harness.h"

#include <chrono>
#include <thread>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"

using namespace engine;

namespace testing_support {

namespace {
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}
}  // namespace

std::string Harness::shippedResourceRoot() {
#ifdef GAME_RESOURCE_DIR
    return withSlash(GAME_RESOURCE_DIR);
#else
    return withSlash(PROJECT_BINARY_DIR "/resources");
#endif
}

Harness::Harness() { setUp(Options()); }
Harness::Harness(const Options& options) { setUp(options); }

void Harness::setUp(const Options& options) {
    markMainThread();
    auto* director = Director::getInstance();
    director->reset();
    // "temp" selects this harness's own temporary folder, an empty string the shipped resources,
    // and anything else is taken as a path. withSlash() ends the last two with a slash.
    _resourceRoot = options.resourceRoot == "temp" ? _tempResources.path()
                    : options.resourceRoot.empty() ? shippedResourceRoot()
                                                   : withSlash(options.resourceRoot);
    auto* files = FileUtils::getInstance();
    files->reset();
    files->setResourceRoot(_resourceRoot);
    files->setWritablePath(_writable.path());
    UserDefault::destroyInstance();
    NativeBridge::getInstance()->clear();
    _backend.install();
    director->setOpenGLView(GLView::createWithFrameSize("test", options.frameSize));
    // The design size is applied to the view set just above, so the order matters; with a zero or
    // negative side the view keeps its own resolution.
    if (options.designSize.width > 0 && options.designSize.height > 0) {
        director->getOpenGLView()->setDesignResolutionSize(options.designSize.width, options.designSize.height,
                                                           ResolutionPolicy::SHOW_ALL);
    }
    if (options.recordDrawing) director->setRenderer(&_drawing);
}

const RecordingRenderer& Harness::drawNow() {
    Director::getInstance()->drawScene(&_drawing);
    return _drawing;
}

Harness::~Harness() {
    // The HTTP client delivers through the scheduler: it goes first.
    HttpClient::destroyInstance();
    // The reset comes while the test's backend is still installed; that is removed last.
    Director::getInstance()->reset();
    SpriteFrameCache::destroyInstance();
    UserDefault::destroyInstance();
    NativeBridge::getInstance()->clear();
    FileUtils::getInstance()->reset();
    _backend.uninstall();
}

void Harness::frame(float dt) { Director::getInstance()->mainLoop(dt); }

void Harness::frames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
}

// Turns seconds into whole frames at 30 per second, rounded to the nearest: 0.1 s gives 3 + 0.5,
// cut to 3 frames, and 0.05 s gives 1.5 + 0.5, so 2.
void Harness::advance(double seconds) {
    const long count = static_cast<long>(seconds * 30.0 + 0.5);
    for (long i = 0; i < count; ++i) frame(FRAME);
}

// For work that finishes on another thread or in real time. The condition is tested before the
// first frame, so one that already holds costs no frame. The deadline runs on the real clock, not
// on game time, and the short sleep gives other threads a chance to get on.
bool Harness::runUntil(const std::function<bool()>& condition, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        frame(FRAME);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The bounding box is in the parent's coordinates, so its centre is converted through the parent;
// a node without one is taken to be in world space already. True means that the touch was sent,
// not that the node reacted to it.
bool Harness::tap(Node* node) {
    if (!node) return false;
    Rect box = node->getBoundingBox();
    Node* parent = node->getParent();
    Vec2 centre(box.getMidX(), box.getMidY());
    tapAt(parent ? parent->convertToWorldSpace(centre) : centre);
    return true;
}

void Harness::tapAt(const Vec2& point) { touch({point}); }

// Three points give a press at the first, moves to the second and third, and a release at the
// third. A single point gives a press and release with no move.
void Harness::touch(const std::vector<Vec2>& points) {
    if (points.empty()) return;
    touchDown(points.front());
    for (size_t i = 1; i < points.size(); ++i) touchMove(points[i]);
    touchUp(points.back());
}

void Harness::touchDown(const Vec2& point) { Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(point); }
void Harness::touchMove(const Vec2& point) { Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(point); }
void Harness::touchUp(const Vec2& point) { Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(point); }

void Harness::backKey() {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
}

Scene* Harness::runningScene() const { return Director::getInstance()->getRunningScene(); }

// Follows one child tag per level: {3, 7} is the child tagged 7 of the child tagged 3. An empty
// path returns the starting node, and a missing step gives null.
Node* Harness::find(std::initializer_list<int> tagPath, Node* root) const {
    Node* node = root ? root : runningScene();
    for (int tag : tagPath) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

// Searches depth first, with a node tested before its children, so among equal names the first one
// on that walk wins.
Node* Harness::findByName(const std::string& name, Node* root) const {
    Node* start = root ? root : runningScene();
    if (!start) return nullptr;
    if (start->getName() == name) return start;
    for (Node* child : start->getChildren()) {
        if (Node* hit = findByName(name, child)) return hit;
    }
    return nullptr;
}

// A null node or one that is not a label gives an empty string, the same as a label without text.
std::string Harness::labelText(Node* node) {
    auto* label = dynamic_cast<Label*>(node);
    return label ? label->getString() : std::string();
}

// Texts come in drawing order, so what is drawn later stands later in the list.
std::vector<std::string> Harness::allLabelTexts(Node* root) const {
    std::vector<std::string> texts;
    Node* start = root ? root : runningScene();
    if (!start) return texts;
    start->forEachInDrawingOrder([&texts](Node* n) {
        if (auto* label = dynamic_cast<Label*>(n)) texts.push_back(label->getString());
    });
    return texts;
}

std::vector<NativeBridge::Call> Harness::hostCalls() const { return NativeBridge::getInstance()->getCalls(); }

std::vector<NativeBridge::Call> Harness::hostCalls(const std::string& methodName) const {
    std::vector<NativeBridge::Call> out;
    for (auto& call : hostCalls()) {
        if (call.methodName == methodName) out.push_back(call);
    }
    return out;
}

// The result is captured by value, so the answer outlives the caller's variable; it is the same
// for every call, whatever the arguments.
void Harness::answerHost(const std::string& className, const std::string& methodName, const std::string& signature,
                         Value result) {
    NativeBridge::getInstance()->registerMethod(className, methodName, signature,
                                                [result](const ValueVector&) { return result; });
}

}  // namespace testing_support
