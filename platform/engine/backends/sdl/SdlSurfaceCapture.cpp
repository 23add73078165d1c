/*
 * Draws the running scene off screen into a memory surface with SDL's software renderer and hands
 * the pixels back or writes them as a PNG. open() must succeed before a capture, and install()
 * offers the object to the engine as its capture and text measuring service. Each capture builds
 * its own renderer and drops it again, while the fonts are kept between captures.
 */
#include "sdl/SdlSurfaceCapture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>

#include "SdlRenderer.h"
#include "SdlText.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Png.h"
#include "engine/Services.h"

namespace engine {
namespace sdl {

// The text object lives here rather than in a capture, so its opened fonts are reused and
// measuring works between captures.
struct SdlSurfaceCapture::Impl {
    explicit Impl(std::string font) : text(std::move(font)) {}
    SdlText text;
    bool ttfOpen = false, installed = false;
};

SdlSurfaceCapture::SdlSurfaceCapture(std::string fallbackFont) : _impl(std::make_unique<Impl>(std::move(fallbackFont))) {}

// The services are cleared first so that they keep no pointer to this object, and the fonts are
// closed before TTF_Quit, which they depend on.
SdlSurfaceCapture::~SdlSurfaceCapture() {
    uninstall();
    _impl->text.closeFonts();
    // TTF counts its users; IMG does not, so it stays for a window backend that may share it.
    if (_impl->ttfOpen) TTF_Quit();
}

// A repeated call does nothing, so TTF_Init is matched by the single TTF_Quit in the destructor.
bool SdlSurfaceCapture::open() {
    if (_impl->ttfOpen) return true;
    if (TTF_Init() != 0) {
        _error = std::string("TTF_Init: ") + TTF_GetError();
        return false;
    }
    _impl->ttfOpen = true;
    IMG_Init(IMG_INIT_PNG);
    return true;
}

void SdlSurfaceCapture::install() {
    Services& services = Services::get();
    services.capture = this;
    services.textMetrics = &_impl->text;
    _impl->installed = true;
}

void SdlSurfaceCapture::uninstall() {
    if (!_impl->installed) return;
    Services& services = Services::get();
    // Cleared only if still pointing here; a service installed later by someone else stays.
    if (services.capture == this) services.capture = nullptr;
    if (services.textMetrics == &_impl->text) services.textMetrics = nullptr;
    _impl->installed = false;
}

TextMetrics& SdlSurfaceCapture::getTextMetrics() { return _impl->text; }

bool SdlSurfaceCapture::renderToPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!_impl->ttfOpen || !view) return false;
    width = static_cast<int>(std::lround(view->getFrameSize().width));
    height = static_cast<int>(std::lround(view->getFrameSize().height));
    if (width <= 0 || height <= 0) return false;
    // One pixel of surface per frame pixel, so beginFrame finds an output equal to the view's
    // frame.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* software = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    bool ok = software != nullptr;
    if (ok) {
        // Its caches hold textures of this renderer: it goes first.
        SdlRenderer renderer(software, _impl->text);
        ok = renderer.drawSceneToPixels(rgba, width, height);
    }
    // Logged before the cleanup, whose SDL calls could replace the error text.
    if (!ok) log("SdlSurfaceCapture: cannot draw off screen: %s", SDL_GetError());
    // The renderer draws into the surface, so it is destroyed first.
    if (software) SDL_DestroyRenderer(software);
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

bool SdlSurfaceCapture::captureToFile(const std::string& fullPath) {
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    if (!renderToPixels(rgba, width, height)) return false;
    if (!writePng(fullPath, rgba, width, height)) {
        log("SdlSurfaceCapture: cannot write %s", fullPath.c_str());
        return false;
    }
    return true;
}

}  // namespace sdl
}  // namespace engine
