/*
 * Routes each host request to the window backend when there is one, and otherwise to SDL directly
 * or to the in-memory platform. Each way the quit question can fail to be shown ends in "no", so
 * only a click or key that picks the quit button ends the game.
 */
#include "host/SdlPlatform.h"

#include <SDL.h>

#include <cstring>

#include "engine/Log.h"
#include "sdl/SdlBackend.h"

namespace host {

namespace {
constexpr int QUIT_BUTTON = 1;
constexpr int CANCEL_BUTTON = 0;
}  // namespace

void SdlPlatform::setClipboardText(const std::string& text) {
    _memory.setClipboardText(text);
    if (SDL_SetClipboardText(text.c_str()) != 0) engine::log("host: no system clipboard (%s); kept in memory", SDL_GetError());
}

bool SdlPlatform::askQuit() {
    // Without a display nobody could answer the box.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool display = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    // With a backend, its own answer decides and the driver name is ignored. Without one, a null
    // driver (SDL video not started) counts as no display, like the two named drivers.
    if (_backend ? !_backend->canShowMessageBox() : !display) {
        engine::log("host: no display for the quit dialog; the game goes on");
        return false;
    }
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, CANCEL_BUTTON, "キャンセル"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, QUIT_BUTTON, "終了"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = _backend ? _backend->getWindow() : nullptr;
    box.title = "終了";
    box.message = "ゲームを終了しますか？";
    box.numbuttons = SDL_arraysize(buttons);
    box.buttons = buttons;
    int chosen = CANCEL_BUTTON;
    // Both calls return 0 on success and write the picked button's id to chosen.
    const int shown = _backend ? _backend->showMessageBox(box, &chosen) : SDL_ShowMessageBox(&box, &chosen);
    if (shown != 0) {
        engine::log("host: the quit dialog cannot be shown (%s); the game goes on", SDL_GetError());
        return false;
    }
    // Closing the box without a button gives -1: the same as cancel.
    return chosen == QUIT_BUTTON;
}

void SdlPlatform::showNotice(const std::string& text) {
    if (_backend) _backend->showNotice(text);
}

void SdlPlatform::visitAnotherApp() {
    if (_backend) {
        _backend->leaveAndReturn();
    } else {
        _memory.visitAnotherApp();
    }
}

}  // namespace host
