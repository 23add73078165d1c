#pragma once
// Takes the engine's log lines while it lives (from any thread) and gives the log back to
// whoever had it before.
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace testing_support {

class LogCapture {
public:
    LogCapture() {
        _previous = engine::setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_mutex);
            _lines.push_back(line);
        });
    }
    ~LogCapture() { engine::setLogSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(_mutex);
        return _lines;
    }
    // Lines starting with `prefix`.
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& line : lines()) n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Every line, one after another, for a failure's message.
    std::string text() const {
        std::string all;
        for (const auto& line : lines()) all += line + "\n";
        return all;
    }
    // Whether some line holds `text` anywhere.
    bool contains(const std::string& text) const {
        for (const auto& line : lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
    engine::LogSink _previous;
};

}  // namespace testing_support
