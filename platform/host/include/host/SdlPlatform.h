#pragma once
// The host's window-system part on SDL: the system clipboard and the quit question as an SDL
// message box with two buttons. SDL's video must be running (the window backend starts it).
// Where SDL has no clipboard or cannot show a box (no display, the offscreen driver), the text
// stays in memory only and the question is answered "no" (the game goes on), with a log line.
#include <string>

#include "host/HostPlatform.h"

struct SDL_Window;

namespace host {

class SdlPlatform : public HostPlatform {
public:
    // The box is shown over `window` (none: a box of its own).
    explicit SdlPlatform(SDL_Window* window = nullptr) : _window(window) {}
    void setClipboardText(const std::string& text) override;
    bool askQuit() override;
    // The text last copied (whether or not the system clipboard took it).
    std::string clipboardText() const { return _memory.clipboardText(); }

private:
    SDL_Window* _window;
    MemoryPlatform _memory;
};

}  // namespace host
