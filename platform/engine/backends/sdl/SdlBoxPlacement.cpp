/*
 * Starts a thread beside SDL's blocking message box that looks for the box on the X server and
 * moves it over the game's window. The constructor starts watch() only for an X11 window in a
 * build with xcb, and the destructor stops and joins it, so an object must enclose the call that
 * shows the box. watch() polls with findBox(), moves the box once with placeOver() and ends. The
 * two threads share only the _stop flag.
 */
#include "SdlBoxPlacement.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <chrono>
#include <cstdlib>

#ifdef GAME_XCB
#include <xcb/xcb.h>
#endif

namespace engine {
namespace sdl {

SdlBoxPlacement::SdlBoxPlacement(SDL_Window* parent) {
#if defined(GAME_XCB) && defined(SDL_VIDEO_DRIVER_X11)
    if (!parent) return;
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure in, so it must be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(parent, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // The window's number is read on the calling thread; the watcher gets a plain integer and
    // makes no SDL calls.
    const auto game = static_cast<uint32_t>(info.info.x11.window);
    _thread = std::thread([this, game] { watch(game); });
#else
    (void)parent;
#endif
}

// The thread sees the flag after at most one round of queries and a 10 ms sleep. When none was
// started there is nothing to join.
SdlBoxPlacement::~SdlBoxPlacement() {
    _stop = true;
    if (_thread.joinable()) _thread.join();
}

#ifdef GAME_XCB
namespace {

// Replies are freed with free(); errors come back as replies, never through a handler shared
// with SDL's own connection.
template <class T>
struct Reply {
    // Null stands for a request that failed, which is what the bool conversion tests; free()
    // ignores a null.
    T* value;
    explicit Reply(T* v) : value(v) {}
    ~Reply() { std::free(value); }
    T* operator->() const { return value; }
    explicit operator bool() const { return value != nullptr; }
};

// The shown window on the screen that is transient for `game`, or 0.
xcb_window_t findBox(xcb_connection_t* x, xcb_window_t root, xcb_window_t game) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr));
    if (!tree) return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.value);
    const int count = xcb_query_tree_children_length(tree.value);
    for (int i = 0; i < count; ++i) {
        // Asks for one 32-bit word at most. A window without the property answers with length 0
        // and is skipped before its value is read.
        Reply<xcb_get_property_reply_t> owner(xcb_get_property_reply(
            x, xcb_get_property(x, 0, children[i], XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!owner || xcb_get_property_value_length(owner.value) < 4 ||
            *static_cast<xcb_window_t*>(xcb_get_property_value(owner.value)) != game)
            continue;
        Reply<xcb_get_window_attributes_reply_t> shown(
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, children[i]), nullptr));
        // A box that is created but not yet on the screen is passed over; a later round finds it.
        if (shown && shown->map_state == XCB_MAP_STATE_VIEWABLE) return children[i];
    }
    return 0;
}

// For a game of 640x960 at (100, 50) and a box of 400x150, left is 100 + 240 / 2 = 220 and top is
// 50 + 810 / 3 = 320. The 16-bit sizes are subtracted as int, so a box larger than the game gives
// a negative offset, not a huge one.
void placeOver(xcb_connection_t* x, xcb_window_t root, xcb_window_t game, xcb_window_t box) {
    Reply<xcb_get_geometry_reply_t> gameSize(xcb_get_geometry_reply(x, xcb_get_geometry(x, game), nullptr));
    Reply<xcb_get_geometry_reply_t> boxSize(xcb_get_geometry_reply(x, xcb_get_geometry(x, box), nullptr));
    Reply<xcb_translate_coordinates_reply_t> gameAt(
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, game, root, 0, 0), nullptr));
    if (!gameSize || !boxSize || !gameAt) return;
    const int32_t left = gameAt->dst_x + (gameSize->width - boxSize->width) / 2;
    const int32_t top = gameAt->dst_y + (gameSize->height - boxSize->height) / 3;
    if (left == boxSize->x && top == boxSize->y) return;
    const uint32_t at[] = {static_cast<uint32_t>(left), static_cast<uint32_t>(top)};
    xcb_configure_window(x, box, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, at);
    // xcb only queues the request; the flush sends it before the connection is closed.
    xcb_flush(x);
}

}  // namespace
#endif

void SdlBoxPlacement::watch(uint32_t game) {
#ifdef GAME_XCB
    // A separate connection, because SDL is using its own on the other thread while the box is up.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        xcb_disconnect(x);
        return;
    }
    // The game's own screen: the root its window stands on.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, xcb_query_tree(x, game), nullptr));
    if (tree && tree->parent == tree->root) {
        // A box shows within moments; one not seen within a few seconds is left alone.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!_stop && std::chrono::steady_clock::now() < until) {
            if (const xcb_window_t box = findBox(x, tree->root, game)) {
                placeOver(x, tree->root, game, box);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The reply in tree is memory of its own and is freed afterwards, when the function returns.
    xcb_disconnect(x);
#else
    (void)game;
#endif
}

}  // namespace sdl
}  // namespace engine
