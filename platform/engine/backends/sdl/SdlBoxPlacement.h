#pragma once
// SDL 2 places its X11 message box from the parent window's position within the parent's own
// parent, then translates that from the parent window to the screen. Without a window manager
// (a bare X server, such as Xvfb) the window's parent is the screen, the position counts twice
// and the box lands beside the game. While a box is up, this watcher, on an X connection of
// its own, finds the box (the window shown transient for the game's) and moves it where SDL
// means it to be: over the game's window, centred across, a third of the way down. Under a
// window manager the box sits in the manager's frame and is left where the manager put it.
#include <atomic>
#include <cstdint>
#include <thread>

struct SDL_Window;

namespace engine {
namespace sdl {

class SdlBoxPlacement {
public:
    // Starts watching; nothing when `parent` is null or not an X11 window.
    explicit SdlBoxPlacement(SDL_Window* parent);
    // Stops watching (the box has closed by then).
    ~SdlBoxPlacement();
    SdlBoxPlacement(const SdlBoxPlacement&) = delete;
    SdlBoxPlacement& operator=(const SdlBoxPlacement&) = delete;

private:
    void watch(uint32_t game);
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

}  // namespace sdl
}  // namespace engine
