#pragma once
// Pictures of the running scene drawn exactly as the window draws them (the same renderer,
// SDL_ttf text, SDL_image pictures), on an off-screen software surface of the view's frame
// size: no video driver, window or display is needed. A headless run installs it for its
// screen captures and its text metrics, so that its screenshots show what a player sees.
//
//   engine::sdl::SdlSurfaceCapture pictures;
//   if (pictures.open()) pictures.install();   // else keep the headless stand-ins
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Capture.h"

namespace engine {

class TextMetrics;

namespace sdl {

class SdlSurfaceCapture : public CaptureBackend {
public:
    explicit SdlSurfaceCapture(std::string fallbackFont = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    // Uninstalls itself and closes what it opened.
    ~SdlSurfaceCapture() override;
    SdlSurfaceCapture(const SdlSurfaceCapture&) = delete;
    SdlSurfaceCapture& operator=(const SdlSurfaceCapture&) = delete;

    // Opens SDL_ttf and SDL_image. False with getError() when the text library cannot open.
    bool open();
    const std::string& getError() const { return _error; }
    // Puts itself in Services as the capture and its SDL_ttf text as the text metrics.
    void install();
    void uninstall();
    TextMetrics& getTextMetrics();

    bool captureToFile(const std::string& fullPath) override;
    // Draws the running scene now: RGBA, top row first, of the view's frame size.
    bool renderToPixels(std::vector<uint8_t>& rgba, int& width, int& height);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::string _error;
};

}  // namespace sdl
}  // namespace engine
