// The game on a desktop: the engine's window backend (or none), the desktop host, and the
// game's application, as a phone would start them.
#include <cxxabi.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <typeinfo>
#include <vector>

#include "DataDirLock.h"
#include "DesktopOptions.h"
#include "GameApplication.h"
#include "UrlParam.h"
#include "engine/Capture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Services.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "headless/HeadlessBackend.h"
#include "host/DesktopHost.h"
#include "host/SdlPlatform.h"
#include "sdl/SdlBackend.h"
#include "sdl/SdlSurfaceCapture.h"

#ifndef GAME_RESOURCE_DIR
#define GAME_RESOURCE_DIR "resources"
#endif

namespace {

constexpr const char* TITLE = "Grill girl";
// No giant step after a stall (a dragged window, a debugger).
constexpr double MAX_FRAME_STEP = 0.25;

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string typeName(const engine::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

// A scene by its main layer (the child after the camera): its name, else its class.
std::string describe(engine::Scene* scene) {
    if (!scene) return "none";
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        return typeName(*transition) + " to " + describe(transition->getInScene());
    if (scene->getChildrenCount() > 1) {
        engine::Node* layer = scene->getChildren().at(1);
        return layer->getName().empty() ? typeName(*layer) : layer->getName();
    }
    return typeName(*scene);
}

// Logs the running scene whenever it changes.
class SceneLog {
public:
    void update() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (scene == _scene && (scene == nullptr || describe(scene) == _name)) return;
        _scene = scene;
        _name = describe(scene);
        engine::log("scene: %s", _name.c_str());
    }

private:
    engine::Scene* _scene = nullptr;
    std::string _name = "none";
};

// The command line's taps, each once its game time has come.
class TapQueue {
public:
    explicit TapQueue(std::vector<desktop::Tap> taps) : _taps(std::move(taps)) {}
    void dispatchDue(double gameTime) {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        while (_next < _taps.size() && _taps[_next].time <= gameTime) {
            const engine::Vec2 point(_taps[_next].x, _taps[_next].y);
            engine::log("tap: %.1f,%.1f at %.3f s", point.x, point.y, gameTime);
            dispatcher->dispatchTouchBegan(point);
            dispatcher->dispatchTouchEnded(point);
            ++_next;
        }
    }

private:
    std::vector<desktop::Tap> _taps;
    size_t _next = 0;
};

bool prepareDirectory(const std::string& dir, const char* what) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "game: cannot use %s as the %s: %s\n", dir.c_str(), what, error.message().c_str());
        return false;
    }
    return true;
}

// Frames until the director ends, the game time is up or a signal asks to stop. Windowed
// frames follow real time at the director's frame interval; headless ones take that interval
// each, as fast as they run, except while a server request is out.
void runFrames(const desktop::DesktopOptions& options, const std::function<void(float)>& step) {
    using Clock = std::chrono::steady_clock;
    auto* director = engine::Director::getInstance();
    SceneLog scenes;
    TapQueue taps(options.taps);
    Clock::time_point last = Clock::now();
    bool first = true;
    while (!director->isEnded() && !stopRequested) {
        if (options.seconds > 0 && director->getTotalTime() >= options.seconds) break;
        taps.dispatchDue(director->getTotalTime());
        const double interval = std::max(0.001, director->getAnimationInterval());
        const Clock::time_point now = Clock::now();
        double dt = interval;
        if (!options.headless && !first) dt = std::min(std::chrono::duration<double>(now - last).count(), MAX_FRAME_STEP);
        last = now;
        first = false;
        step(static_cast<float>(dt));
        scenes.update();
        // A headless run keeps to real time while a server request is out, so that its
        // virtual clock does not run past replies that take real time to come.
        const bool paced = !options.headless || engine::HttpClient::getInstance()->pendingCount() > 0;
        if (paced) {
            const auto spent = Clock::now() - now;
            const auto frame = std::chrono::duration<double>(interval);
            if (spent < frame) std::this_thread::sleep_for(frame - spent);
        }
    }
}

// The ALSA library prints its own errors on stderr (eight lines without a sound card) before
// SDL reports the failure, which the game logs in one line: its printing is switched off. The
// library is loaded here first, so SDL's later load finds it with the handler set.
void ignoreAudioLibraryError(const char*, int, const char*, int, const char*, ...) {}

void quietAudioLibrary() {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa) return;  // no ALSA: nothing prints
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignoreAudioLibraryError);
    }
    // Kept open for the process's life, so that the handler stays.
}

constexpr const char* NO_DISPLAY = "game: no display to open a window on; run with --headless\n";

// Whether a window can be shown. An explicit SDL_VIDEODRIVER is taken at its word (the
// offscreen driver runs the window backend without a display); otherwise SDL would fall back
// to its offscreen driver and the game would run where nobody can see it.
bool hasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

bool writeScreenshot(const std::string& path) {
    auto* director = engine::Director::getInstance();
    engine::CaptureBackend* capture = engine::Services::get().capture;
    if (director->isEnded() || !director->getRunningScene()) {
        std::fprintf(stderr, "game: no screenshot: the game has ended\n");
        return false;
    }
    if (!capture || !capture->captureToFile(path)) {
        std::fprintf(stderr, "game: cannot write the screenshot %s\n", path.c_str());
        return false;
    }
    engine::log("screenshot: %s", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 0 ? argv[0] : "game";
    desktop::DesktopOptions options;
    std::string error;
    if (!desktop::parseOptions(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), options, error)) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), desktop::usage(program, GAME_SERVER_BASE_DEFAULT).c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(desktop::usage(program, GAME_SERVER_BASE_DEFAULT).c_str(), stdout);
        return 0;
    }

    std::string dataDir = options.dataDir;
    if (dataDir.empty()) dataDir = desktop::defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dataDir.empty()) {
        std::fprintf(stderr, "game: no home directory: give --data-dir\n");
        return 2;
    }
    dataDir = withSlash(dataDir);
    if (options.check) {
        if (desktop::DataDirLock::isHeld(dataDir)) {
            std::fprintf(stderr, "%s\n", desktop::DataDirLock::busyMessage(dataDir).c_str());
            return 1;
        }
        std::printf("%s\n", dataDir.c_str());
        return 0;
    }
    if (!prepareDirectory(dataDir, "data directory")) return 1;
    // Held until the process ends.
    desktop::DataDirLock lock;
    if (!lock.acquire(dataDir, error)) {
        const bool busy = error == desktop::DataDirLock::busyMessage(dataDir);
        std::fprintf(stderr, "%s%s\n", busy ? "" : "game: ", error.c_str());
        return 1;
    }
    const std::string resources = withSlash(options.resources.empty() ? GAME_RESOURCE_DIR : options.resources);
    if (!std::filesystem::is_directory(resources)) {
        std::fprintf(stderr, "game: no resources at %s (build the game_resources target, or give --resources)\n",
                     resources.c_str());
        return 1;
    }
    // The game reads its server's address from here.
    if (!options.server.empty()) setenv("GAME_SERVER_BASE", options.server.c_str(), 1);
    UrlParam::reload();

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    engine::markMainThread();
    auto* director = engine::Director::getInstance();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(resources);
    // Resolved once, here: the engine's folder test would put the resource root in front of a
    // relative path.
    std::error_code unresolved;
    const std::string absoluteDataDir = withSlash(std::filesystem::absolute(dataDir, unresolved).string());
    files->setWritablePath(unresolved ? dataDir : absoluteDataDir);
    director->setOpenGLView(engine::GLView::createWithFrameSize(
        TITLE, engine::Size(static_cast<float>(options.width), static_cast<float>(options.height))));

    int status = 0;
    {
        std::unique_ptr<engine::headless::HeadlessBackend> headless;
        std::unique_ptr<engine::sdl::SdlSurfaceCapture> pictures;
        std::unique_ptr<engine::sdl::SdlBackend> window;
        std::unique_ptr<host::HostPlatform> platform;
        std::function<void(float)> step;
        if (options.headless) {
            headless = std::make_unique<engine::headless::HeadlessBackend>();
            headless->install();
            // Screenshots and text sizes as the window has them, Japanese text included.
            pictures = std::make_unique<engine::sdl::SdlSurfaceCapture>();
            if (pictures->open()) {
                pictures->install();
            } else {
                engine::log("no text library (%s): screenshots draw boxes", pictures->getError().c_str());
            }
            platform = std::make_unique<host::MemoryPlatform>();
            step = [director](float dt) { director->mainLoop(dt); };
        } else {
            if (!hasDisplay()) {
                std::fputs(NO_DISPLAY, stderr);
                return 1;
            }
            quietAudioLibrary();
            engine::sdl::SdlOptions sdlOptions;
            sdlOptions.title = TITLE;
            sdlOptions.fitToDisplay = !options.sizeGiven;
            window = std::make_unique<engine::sdl::SdlBackend>(sdlOptions);
            if (!window->init()) {
                std::fprintf(stderr, "game: no window: %s (try --headless)\n", window->getError().c_str());
                return 1;
            }
            if (window->isOffscreen() && !std::getenv("SDL_VIDEODRIVER")) {
                std::fputs(NO_DISPLAY, stderr);  // SDL fell back to drawing where nobody sees it
                return 1;
            }
            platform = std::make_unique<host::SdlPlatform>(window.get());
            step = [&window](float dt) { window->step(dt); };
        }
        engine::log("data directory %s, server %s", dataDir.c_str(), UrlParam::SERVER_BASE.c_str());

        host::GameEntryPoints entryPoints;
        host::HostOptions hostOptions;
        hostOptions.videoFails = options.videoFails;
        // The host outlives the scenes: leaving them may still call it.
        host::DesktopHost desktopHost(*platform, entryPoints, hostOptions);
        GameApplication app;
        app.initGLContextAttrs();
        app.applicationDidFinishLaunching();
        runFrames(options, step);
        if (!options.screenshot.empty() && !writeScreenshot(options.screenshot)) status = 1;
        // The HTTP client delivers through the scheduler, so it goes before the director.
        engine::HttpClient::destroyInstance();
        director->reset();
        engine::SpriteFrameCache::destroyInstance();
        engine::UserDefault::destroyInstance();
    }
    files->reset();
    return status;
}
