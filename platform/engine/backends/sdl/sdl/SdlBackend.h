#pragma once
// The window backend: an SDL2 window (or SDL's offscreen video driver, so that a run can be
// captured without a display), the engine's drawing on an SDL renderer, SDL_ttf text metrics,
// SDL_mixer audio, PNG screen capture and SDL's message box.
//
// Input: the left mouse button is the touch (down, move while held, up), in design
// coordinates through the view's letterbox; Escape and Backspace (and a device back key)
// are the back key. Minimising the window or losing focus sends the application to the
// background, restoring it or regaining focus brings it back (once per change); closing the
// window ends the director. Pointer events that arrive while a message box (or any other
// modal the backend runs) is open are dropped, not delivered once it has closed: a click meant
// for the box never reaches the scene behind it.
//
// Message boxes (the engine's MessageBox and the host's quit question) go through
// showMessageBox; without a display (the offscreen driver) nobody could answer one, so the
// engine's box is only logged unless a shower that answers is set. A box has the window for
// parent and shows over it (on an X server without a window manager SdlBoxPlacement puts it
// there).
//
// Notices: showNotice lays a short text over the presented frames, at the top edge in the
// middle (clear of the screens' buttons), for NOTICE_SECONDS of the frame clock (the dt given
// to step), then it goes; a new notice replaces the one showing. The scene graph is not
// touched.
//
// Typical use:
//   engine::sdl::SdlBackend backend({"Game", engine::Size(640, 1136)});
//   if (!backend.init()) { ...backend.getError()... }
//   app.applicationDidFinishLaunching();
//   backend.run();
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL_messagebox.h>

#include "engine/Types.h"

union SDL_Event;
struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class AudioBackend;
class Renderer;
class TextMetrics;

namespace sdl {

struct SdlOptions {
    std::string title = "Game";
    // The window's size in pixels when the director has no view yet (a view that exists
    // keeps its own frame size).
    Size frameSize = Size(640, 1136);
    // On a display (not the offscreen or dummy driver) whose usable area is smaller than the
    // window, the view's frame starts at the largest size that fits it, of the same aspect
    // ratio (logged); the window is centred in that area either way.
    bool fitToDisplay = false;
    // Font for labels whose font file is missing (and for system-font labels).
    std::string fallbackFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
    // False: no audio device is opened and every sound call is silent.
    bool audio = true;
};

class SdlBackend {
public:
    static constexpr double NOTICE_SECONDS = 2.0;

    explicit SdlBackend(SdlOptions options = SdlOptions());
    // Uninstalls its services, detaches its renderer and closes SDL.
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens SDL, the window, its renderer and (if asked) the audio device; gives the director
    // a view of the frame size when it has none; attaches the renderer to the director and
    // installs text metrics, audio, capture and the message box in Services.
    // False with getError() when SDL, the window or the renderer cannot be opened.
    bool init();
    const std::string& getError() const { return _error; }
    // SDL's offscreen (or dummy) video driver: no display, message boxes are only logged.
    bool isOffscreen() const { return _offscreen; }
    // The largest size of `frame`'s aspect ratio within `area` (whole pixels); `frame` itself
    // when it fits.
    static Size fitToArea(const Size& frame, const Size& area);

    // One frame: pending SDL events, then Director::mainLoop(dt), which draws and presents.
    void step(float dt);
    // Handles the pending SDL events only.
    void pumpEvents();
    // Handles one SDL event as the pump would.
    void handleEvent(const SDL_Event& event);
    // Frames at the director's animation interval with real elapsed time, until the
    // director has ended (closing the window ends it) or `seconds` of real time have passed
    // (0: no limit). Returns the number of frames run.
    unsigned long run(double seconds = 0);

    // Draws the running scene now into an offscreen picture of the output size and returns
    // it: RGBA, top row first. False when there is nothing to draw into.
    bool renderToPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    // Runs `modal` (which shows a box and waits for it) and drops the pointer events that came
    // meanwhile; a touch in progress is cancelled first.
    void runModal(const std::function<void()>& modal);
    // Shows a box and waits for it: SDL_ShowMessageBox's result, the chosen button written to
    // `button` (when given).
    using MessageBoxShower = std::function<int(const SDL_MessageBoxData& box, int* button)>;
    // The box under runModal, shown by SDL_ShowMessageBox or by the shower set here (a test
    // answers the box so; an empty one puts SDL's back).
    int showMessageBox(const SDL_MessageBoxData& box, int* button);
    void setMessageBoxShower(MessageBoxShower shower) { _messageBoxShower = std::move(shower); }
    // Whether a box would be answered: there is a display, or a shower is set.
    bool canShowMessageBox() const { return !_offscreen || static_cast<bool>(_messageBoxShower); }

    // Shows `utf8` over the frames from the next step on. Thread-safe.
    void showNotice(const std::string& utf8);
    // The notice the next frame draws ("" for none).
    std::string getNotice() const;

    // The application goes to the background and comes back at once, as leaving the game for
    // another app and returning would. Nothing while it is in the background already: the
    // window's own return brings it back.
    void leaveAndReturn();
    bool isInBackground() const { return _background; }
    SDL_Window* getWindow() const { return _window; }
    SDL_Renderer* getSdlRenderer() const { return _renderer; }
    Renderer* getRenderer() const;
    TextMetrics& getTextMetrics();
    AudioBackend& getAudio();

private:
    struct Impl;
    // A touch in progress ends as cancelled (its release will not be seen).
    void cancelTouch();
    void enterBackground();
    void enterForeground();
    void shutdown();

    SdlOptions _options;
    std::string _error;
    bool _offscreen = false;
    bool _background = false;
    bool _touching = false;
    MessageBoxShower _messageBoxShower;
    mutable std::mutex _noticeMutex;
    std::string _notice;
    double _noticeLeft = 0;  // seconds of frames still to show it
    unsigned long _noticeSerial = 0;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<Impl> _impl;
};

}  // namespace sdl
}  // namespace engine
