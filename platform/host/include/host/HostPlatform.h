#pragma once
// What the desktop host needs from the window system: the clipboard, a two-button question,
// a short notice over the game's picture and a trip away from the game and back. The window's
// implementation is SdlPlatform; MemoryPlatform serves runs without a window and tests.
#include <mutex>
#include <string>
#include <vector>

#include "engine/Application.h"

namespace host {

class HostPlatform {
public:
    virtual ~HostPlatform() = default;
    virtual void setClipboardText(const std::string& text) = 0;
    // Asks whether to quit the game and waits for the answer: true to quit. Called on the
    // engine's main thread.
    virtual bool askQuit() = 0;
    // Shows `text` briefly over the game, leaving its scenes alone. Thread-safe.
    virtual void showNotice(const std::string& text) = 0;
    // Sends the game to the background and brings it back, as leaving for another app and
    // returning would: the application's background hook, then its foreground hook. Called on
    // the engine's main thread.
    virtual void visitAnotherApp() = 0;
};

// The clipboard kept in memory; the quit question answered with a set answer (default: no,
// so that the game goes on); notices kept in order; a trip away calls the running
// application's hooks (there is no window to leave) and is counted.
class MemoryPlatform : public HostPlatform {
public:
    void setClipboardText(const std::string& text) override {
        std::lock_guard<std::mutex> lock(_mutex);
        _clipboard = text;
    }
    bool askQuit() override {
        std::lock_guard<std::mutex> lock(_mutex);
        ++_questions;
        return _quitAnswer;
    }

    void showNotice(const std::string& text) override {
        std::lock_guard<std::mutex> lock(_mutex);
        _notices.push_back(text);
    }

    void visitAnotherApp() override {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_trips;
        }
        if (engine::Application* app = engine::Application::getInstance()) {
            app->applicationDidEnterBackground();
            app->applicationWillEnterForeground();
        }
    }

    std::vector<std::string> notices() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _notices;
    }
    std::string clipboardText() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _clipboard;
    }
    int trips() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _trips;
    }
    int quitQuestions() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _questions;
    }
    void setQuitAnswer(bool quit) {
        std::lock_guard<std::mutex> lock(_mutex);
        _quitAnswer = quit;
    }

private:
    mutable std::mutex _mutex;
    std::string _clipboard;
    std::vector<std::string> _notices;
    int _questions = 0;
    int _trips = 0;
    bool _quitAnswer = false;
};

}  // namespace host
