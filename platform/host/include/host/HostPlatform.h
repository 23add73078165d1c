#pragma once
// What the desktop host needs from the window system: the clipboard, a two-button question
// and a short notice over the game's picture. The window's implementation is SdlPlatform; MemoryPlatform serves runs without a
// window and tests.
#include <mutex>
#include <string>
#include <vector>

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
};

// The clipboard kept in memory; the quit question answered with a set answer (default: no,
// so that the game goes on); notices kept in order.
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

    std::vector<std::string> notices() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _notices;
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
    std::vector<std::string> _notices;
    int _questions = 0;
    bool _quitAnswer = false;
};

}  // namespace host
