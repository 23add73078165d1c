#pragma once
// What the desktop host needs from the window system: the clipboard and a two-button
// question. The window's implementation is SdlPlatform; MemoryPlatform serves runs without a
// window and tests.
#include <mutex>
#include <string>

namespace host {

class HostPlatform {
public:
    virtual ~HostPlatform() = default;
    virtual void setClipboardText(const std::string& text) = 0;
    // Asks whether to quit the game and waits for the answer: true to quit. Called on the
    // engine's main thread.
    virtual bool askQuit() = 0;
};

// The clipboard kept in memory; the quit question answered with a set answer (default: no,
// so that the game goes on).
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

    std::string clipboardText() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _clipboard;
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
    int _questions = 0;
    bool _quitAnswer = false;
};

}  // namespace host
