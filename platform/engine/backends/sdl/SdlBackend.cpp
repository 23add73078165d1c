/*
 * Runs the engine on SDL 2, from opening the window to pacing the frames. init() opens SDL, the
 * window, the renderer, fonts, images and sound in that order, then puts its own objects into
 * Services and the Director; shutdown() takes them out again and closes in an order that respects
 * who depends on whom. run() calls step() for each frame, and step() passes waiting SDL events to
 * handleEvent() before the Director draws. _touching and _background remember what the game was
 * last told, so begin and end calls stay paired. The notice has a mutex of its own, and message
 * boxes go through runModal().
 */
#include "sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SdlAudio.h"
#include "SdlBoxPlacement.h"
#include "SdlRenderer.h"
#include "SdlText.h"
#include "engine/Application.h"
#include "engine/Capture.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/MessageBox.h"
#include "engine/Png.h"
#include "engine/Services.h"

namespace engine {
namespace sdl {

namespace {

// Both steps can fail: a failed render leaves no file and returns false without a log line from
// here, while a failed write is logged with its path.
class SdlCapture : public CaptureBackend {
public:
    explicit SdlCapture(SdlBackend& backend) : _backend(backend) {}
    bool captureToFile(const std::string& fullPath) override {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!_backend.renderToPixels(rgba, w, h)) return false;
        if (!writePng(fullPath, rgba, w, h)) {
            log("SdlCapture: cannot write %s", fullPath.c_str());
            return false;
        }
        return true;
    }

private:
    SdlBackend& _backend;
};

// The text is never lost: it goes to the log when no box can be shown, and also when showing one
// fails.
class SdlMessageBox : public MessageBoxBackend {
public:
    explicit SdlMessageBox(SdlBackend& backend) : _backend(backend) {}
    void show(const std::string& msg, const std::string& title) override {
        // Without a display nobody could close the box: log it instead.
        if (!_backend.canShowMessageBox()) {
            log("MessageBox [%s] %s", title.c_str(), msg.c_str());
            return;
        }
        // One button carries both key flags, so Return and Escape each close the box.
        const SDL_MessageBoxButtonData ok = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                             0, "OK"};
        SDL_MessageBoxData box{};
        box.flags = SDL_MESSAGEBOX_INFORMATION;
        box.window = _backend.getWindow();
        box.title = title.c_str();
        box.message = msg.c_str();
        box.numbuttons = 1;
        box.buttons = &ok;
        // The box has a single button, so the caller passes null instead of asking which one was
        // pressed.
        if (_backend.showMessageBox(box, nullptr) != 0) log("MessageBox [%s] %s", title.c_str(), msg.c_str());
    }

private:
    SdlBackend& _backend;
};

// Three keys act as one back key; SDLK_AC_BACK is what SDL reports for Android's back button.
bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

}  // namespace

// Members are destroyed in reverse order, so the renderer, which keeps a reference to text, goes
// before it. The four flags record what init() got open, so shutdown() undoes only that much after
// a partial start.
struct SdlBackend::Impl {
    Impl(SdlBackend& backend, const std::string& font)
        : text(font), capture(backend), messageBox(backend) {}
    SdlText text;
    std::unique_ptr<SdlRenderer> renderer;
    SdlAudio audio;
    SdlCapture capture;
    SdlMessageBox messageBox;
    bool sdlOpen = false, ttfOpen = false, imgOpen = false, installed = false;
};

// _impl reads _options.fallbackFont, so _options has to be declared before _impl in the class. The
// capture and the message box only store the reference to this object, which is still under
// construction here.
SdlBackend::SdlBackend(SdlOptions options)
    : _options(std::move(options)), _impl(std::make_unique<Impl>(*this, _options.fallbackFont)) {}

SdlBackend::~SdlBackend() { shutdown(); }

// A second call returns true at once while a renderer exists. Each failure leaves its reason in
// _error, and from the window onwards it also calls shutdown(), so a later init() starts from
// nothing.
bool SdlBackend::init() {
    if (_renderer) return true;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        _error = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    _impl->sdlOpen = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Neither of these drivers has a screen behind it, so fitting to the display and the GPU
    // renderer are both skipped for them.
    _offscreen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);

    Director* director = Director::getInstance();
    // A view that was set before init() is kept, and its frame size then counts instead of the one
    // in the options.
    if (!director->getOpenGLView())
        director->setOpenGLView(GLView::createWithFrameSize(_options.title, _options.frameSize));
    GLView* view = director->getOpenGLView();
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect usable{};
    // The usable area leaves out panels and docks. When SDL cannot tell it, or gives an empty one,
    // the window keeps the size asked for and SDL centres it.
    const bool fit = _options.fitToDisplay && !_offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
                     usable.w > 0 && usable.h > 0;
    if (fit) {
        const Size asked = view->getFrameSize();
        const Size fitted = fitToArea(asked, Size(static_cast<float>(usable.w), static_cast<float>(usable.h)));
        if (fitted != asked) {
            log("window: %.0fx%.0f does not fit the screen's usable area of %dx%d; it starts at %.0fx%.0f", asked.width,
                asked.height, usable.w, usable.h, fitted.width, fitted.height);
            // The view itself gets the fitted size, not just the window: step() makes the window
            // follow the view, and would otherwise enlarge it again on the first frame.
            view->setFrameSize(fitted);
        }
    }
    const Size frame = view->getFrameSize();
    // Rounded and held to at least 1, so a frame size of 0 or 0.3 still gives a window one pixel
    // wide.
    const int w = std::max(1, static_cast<int>(std::lround(frame.width)));
    const int h = std::max(1, static_cast<int>(std::lround(frame.height)));
    // Centred in the usable area, clear of the desktop's panels.
    if (fit) {
        x = usable.x + (usable.w - w) / 2;
        y = usable.y + (usable.h - h) / 2;
    }
    _window = SDL_CreateWindow(_options.title.c_str(), x, y, w, h, SDL_WINDOW_SHOWN);
    if (!_window) {
        _error = std::string("SDL_CreateWindow: ") + SDL_GetError();
        shutdown();
        return false;
    }
    // The offscreen driver draws in software, into its own framebuffer (not through a GL
    // context, which would load the system's GL drivers for nothing); a display gets a GPU
    // renderer when there is one.
    if (_offscreen) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!_offscreen) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Reached offscreen, and also on a display where no accelerated renderer with target textures
    // could be made.
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) {
        _error = std::string("SDL_CreateRenderer: ") + SDL_GetError();
        shutdown();
        return false;
    }
    if (TTF_Init() != 0) {
        _error = std::string("TTF_Init: ") + TTF_GetError();
        // _renderer is already set here. Without shutdown() clearing it, the next init() would
        // take its early return and report success without fonts.
        shutdown();
        return false;
    }
    _impl->ttfOpen = true;
    // Images and sound are optional: a failure here does not fail init(). imgOpen only decides
    // whether IMG_Quit() is due later.
    _impl->imgOpen = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (_options.audio && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) _impl->audio.open();

    _impl->renderer = std::make_unique<SdlRenderer>(_renderer, _impl->text);
    director->setRenderer(_impl->renderer.get());
    Services& services = Services::get();
    services.textMetrics = &_impl->text;
    // Installed even when no sound device was opened, so the audio object has to accept calls
    // while it is closed.
    services.audio = &_impl->audio;
    services.capture = &_impl->capture;
    services.messageBox = &_impl->messageBox;
    // Services and the Director hold plain pointers into _impl from here on; this flag makes
    // shutdown() take the service pointers back.
    _impl->installed = true;
    return true;
}

// Shrinks a frame to fit the area and never enlarges it; a frame with no width or height comes
// back unchanged.
Size SdlBackend::fitToArea(const Size& frame, const Size& area) {
    if (frame.width <= 0 || frame.height <= 0 || (frame.width <= area.width && frame.height <= area.height))
        return frame;
    // The side that runs out first takes the whole area; the other keeps the ratio, rounded.
    if (frame.width * area.height >= frame.height * area.width)
        return Size(area.width, std::min(area.height, std::round(frame.height * area.width / frame.width)));
    return Size(std::min(area.width, std::round(frame.width * area.height / frame.height)), area.height);
}

// Order matters. The engine's renderer destroys its textures, so it goes before the SDL renderer
// that owns them; fonts close before TTF_Quit(), and everything before SDL_Quit(). The destructor
// calls this again after an earlier shutdown, so closeFonts() and close() must accept having
// nothing open.
void SdlBackend::shutdown() {
    if (_impl->installed) {
        Services& services = Services::get();
        // A service that something else has replaced in the meantime is left as it is; only
        // pointers to this object's own parts are cleared.
        if (services.textMetrics == &_impl->text) services.textMetrics = nullptr;
        if (services.audio == &_impl->audio) services.audio = nullptr;
        if (services.capture == &_impl->capture) services.capture = nullptr;
        if (services.messageBox == &_impl->messageBox) services.messageBox = nullptr;
        _impl->installed = false;
    }
    if (_impl->renderer) {
        Director* director = Director::getInstance();
        if (director->getRenderer() == _impl->renderer.get()) director->setRenderer(nullptr);
        _impl->renderer.reset();
    }
    _impl->text.closeFonts();
    _impl->audio.close();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    _renderer = nullptr;
    if (_window) SDL_DestroyWindow(_window);
    _window = nullptr;
    if (_impl->ttfOpen) TTF_Quit();
    if (_impl->imgOpen) IMG_Quit();
    _impl->ttfOpen = _impl->imgOpen = false;
    if (_impl->sdlOpen) SDL_Quit();
    _impl->sdlOpen = false;
}

Renderer* SdlBackend::getRenderer() const { return _impl->renderer.get(); }
TextMetrics& SdlBackend::getTextMetrics() { return _impl->text; }
AudioBackend& SdlBackend::getAudio() { return _impl->audio; }

// The flag drops before the dispatch, so a listener that gets back here does not cancel twice. A
// button release that arrives later finds no touch and is ignored.
void SdlBackend::cancelTouch() {
    if (!_touching) return;
    _touching = false;
    Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(Vec2::ZERO);
}

// Minimising a window can bring both a minimise and a focus-lost event; the flag turns them into
// one call to the application. The touch is cancelled first because its release may go to another
// window.
void SdlBackend::enterBackground() {
    if (_background) return;
    _background = true;
    cancelTouch();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void SdlBackend::enterForeground() {
    if (!_background) return;
    _background = false;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

// Gives the application the leaving and returning calls back to back. When it is already in the
// background it does nothing, since the real return is still to come and would otherwise be
// reported early.
void SdlBackend::leaveAndReturn() {
    if (_background) return;
    enterBackground();
    enterForeground();
}

// Runs something that blocks the game, such as a message box. The touch is cancelled beforehand
// because the box may swallow its release, which would leave the game with a finger held down.
void SdlBackend::runModal(const std::function<void()>& modal) {
    cancelTouch();
    modal();
    if (!_impl->sdlOpen) return;
    // What the window system queued for the game's window while the box was up comes into
    // SDL's queue now; its pointer events were meant for the box (or for nothing).
    SDL_PumpEvents();
    // The ranges take in motion, buttons and wheel, then finger down, up and motion. Key and
    // window events stay queued, so a change of focus during the box still reaches handleEvent().
    SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
}

// Returns 0 when the box was shown and a nonzero value otherwise, as SDL does. A shower that was
// set replaces SDL's box completely, including the placement.
int SdlBackend::showMessageBox(const SDL_MessageBoxData& box, int* button) {
    int result = -1;
    runModal([&] {
        if (_messageBoxShower) {
            result = _messageBoxShower(box, button);
            return;
        }
        // Lives exactly as long as the blocking call below; its destructor ends the watching
        // before runModal() goes on.
        SdlBoxPlacement overTheGame(box.window);
        result = SDL_ShowMessageBox(&box, button);
    });
    return result;
}

// An empty text ends the current notice at once. The serial rises even when the same text is given
// again, which lets step() notice a renewal that happened during a frame.
void SdlBackend::showNotice(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(_noticeMutex);
    _notice = utf8;
    _noticeLeft = utf8.empty() ? 0 : NOTICE_SECONDS;
    ++_noticeSerial;
}

std::string SdlBackend::getNotice() const {
    std::lock_guard<std::mutex> lock(_noticeMutex);
    return _noticeLeft > 0 ? _notice : std::string();
}

// The left mouse button plays the part of a single finger: began, moved and ended are sent only in
// that order, with _touching as the guard.
void SdlBackend::handleEvent(const SDL_Event& event) {
    Director* director = Director::getInstance();
    EventDispatcher* dispatcher = director->getEventDispatcher();
    GLView* view = director->getOpenGLView();
    // With a frame 500 wide in a window 1000 wide, x = 400 becomes 200 in the frame before the
    // view turns it into design points. Without a view or a window size the numbers pass through
    // unchanged.
    auto design = [&](int x, int y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        if (!view || ww <= 0 || wh <= 0) return Vec2(static_cast<float>(x), static_cast<float>(y));
        // Window coordinates to frame pixels (equal unless the window was resized).
        const Size frame = view->getFrameSize();
        return view->frameToDesign(Vec2(x * frame.width / ww, y * frame.height / wh));
    };
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !_touching) {
                _touching = true;
                dispatcher->dispatchTouchBegan(design(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (_touching) dispatcher->dispatchTouchMoved(design(event.motion.x, event.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was cancelled in between, by a box or a loss of focus, is
            // dropped here.
            if (event.button.button == SDL_BUTTON_LEFT && _touching) {
                _touching = false;
                dispatcher->dispatchTouchEnded(design(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Repeats of a held key are left out, so holding it counts as one press and one
            // release.
            if (isBackKey(event.key.keysym.sym) && !event.key.repeat)
                dispatcher->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, event.type == SDL_KEYDOWN);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                // Losing the focus counts as leaving, even while the window is still visible.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    enterBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    enterForeground();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    director->end();
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;
        case SDL_QUIT:
            director->end();
            break;
        default:
            break;
    }
}

// Does nothing before init() or after shutdown(), which also lets step() run without SDL.
void SdlBackend::pumpEvents() {
    if (!_impl->sdlOpen) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

// One frame: events first, so the game sees this frame's input, then the window size, the notice
// and the Director's loop.
void SdlBackend::step(float dt) {
    pumpEvents();
    // A view given another frame size takes the window along.
    if (_window) {
        if (GLView* view = Director::getInstance()->getOpenGLView()) {
            const int w = static_cast<int>(std::lround(view->getFrameSize().width));
            const int h = static_cast<int>(std::lround(view->getFrameSize().height));
            int ww = 0, wh = 0;
            SDL_GetWindowSize(_window, &ww, &wh);
            // Compared in whole pixels, so the window is touched only when the sizes really
            // differ; a view without a size leaves it alone.
            if (w > 0 && h > 0 && (w != ww || h != wh)) SDL_SetWindowSize(_window, w, h);
        }
    }
    // Text and serial are copied under the lock, which is released before mainLoop(). Game code in
    // the frame may call showNotice(), and that would deadlock on a mutex still held by this
    // thread.
    std::string notice;
    unsigned long serial = 0;
    {
        std::lock_guard<std::mutex> lock(_noticeMutex);
        if (_noticeLeft > 0) notice = _notice;
        serial = _noticeSerial;
    }
    // Handed over when empty too, which is how an expired notice disappears from the renderer.
    if (_impl->renderer) _impl->renderer->setNotice(notice);
    Director::getInstance()->mainLoop(dt);
    // A notice given during this frame starts counting with the next one.
    std::lock_guard<std::mutex> lock(_noticeMutex);
    // At zero or below the notice counts as gone; its text stays stored but is no longer handed
    // out.
    if (serial == _noticeSerial && _noticeLeft > 0) _noticeLeft -= dt;
}

// Runs until the Director ends or, when seconds is above zero, until that much time has passed.
// Returns the number of frames stepped.
unsigned long SdlBackend::run(double seconds) {
    Director* director = Director::getInstance();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    unsigned long frames = 0;
    while (!director->isEnded()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        if (seconds > 0 && (now - start) / frequency >= seconds) break;
        // The floor of one millisecond keeps an interval of zero from turning the loop into a busy
        // spin.
        const double interval = std::max(0.001, director->getAnimationInterval());
        // Real time, but no giant step after a stall (a dragged window, a debugger).
        double dt = frames == 0 ? interval : (now - last) / frequency;
        // The first frame has no predecessor and takes the nominal interval. After that a stall of
        // 2 seconds still moves the game on by only 0.25.
        dt = std::min(dt, 0.25);
        last = now;
        step(static_cast<float>(dt));
        ++frames;
        const double spent = (SDL_GetPerformanceCounter() - now) / frequency;
        // Cut to whole milliseconds: at 16.67 ms a frame with 5 ms spent, it asks for 11 ms, not
        // 11.67. The next dt is measured, so such differences do not add up.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    return frames;
}

// Draws the scene once more into a temporary texture as large as the output, so what the window
// shows is not disturbed.
bool SdlBackend::renderToPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!_renderer || !_impl->renderer) return false;
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    SDL_Texture* target =
        SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target || SDL_SetRenderTarget(_renderer, target) != 0) {
        log("SdlBackend: no offscreen target: %s", SDL_GetError());
        if (target) SDL_DestroyTexture(target);
        return false;
    }
    // Draws and reads back while the texture is still the target; the switch back to the window
    // has to wait until the pixels are copied.
    const bool ok = _impl->renderer->drawSceneToPixels(rgba, width, height);
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_DestroyTexture(target);
    if (!ok) log("SdlBackend: cannot read the picture back: %s", SDL_GetError());
    return ok;
}

}  // namespace sdl
}  // namespace engine
