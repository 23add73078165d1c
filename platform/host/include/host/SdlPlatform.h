#pragma once
// The host's window-system part on SDL: the system clipboard, the quit question as an SDL
// message box with two buttons (run by the window backend, which keeps the clicks on the box
// from reaching the game), and notices drawn by the window backend over the frame. SDL's video
// must be running (the window backend starts it). Where SDL has no clipboard or cannot show a
// box (no display, the offscreen driver, unless the backend has a shower that answers it), the
// text stays in memory only and the question is answered "no" (the game goes on), with a log
// line. Without a backend, notices are not shown
// (the host logs each one).
#include <string>

#include "host/HostPlatform.h"

namespace engine {
namespace sdl {
class SdlBackend;
}
}  // namespace engine

namespace host {

class SdlPlatform : public HostPlatform {
public:
    // The box is shown over the backend's window, and its notices drawn there.
    explicit SdlPlatform(engine::sdl::SdlBackend* backend = nullptr) : _backend(backend) {}
    void setClipboardText(const std::string& text) override;
    bool askQuit() override;
    void showNotice(const std::string& text) override;
    // Through the backend, which knows whether the window is away already; without one, the
    // application's hooks are called directly.
    void visitAnotherApp() override;
    // The text last copied (whether or not the system clipboard took it).
    std::string clipboardText() const { return _memory.clipboardText(); }

private:
    engine::sdl::SdlBackend* _backend;
    MemoryPlatform _memory;
};

}  // namespace host
