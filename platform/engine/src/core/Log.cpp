#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// Recursive, so a sink may itself log without deadlocking.
std::recursive_mutex& sinkMutex() {
    static std::recursive_mutex* m = new std::recursive_mutex();
    return *m;
}

LogSink& currentSink() {
    static LogSink* sink = new LogSink();
    return *sink;
}

void defaultSink(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

void log(const char* format, ...) {
    char small[1024];
    std::string line;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (needed < 0) {
        line = format;  // an encoding error: keep the raw format rather than lose the line
    } else if (static_cast<size_t>(needed) < sizeof small) {
        line.assign(small, static_cast<size_t>(needed));
    } else {
        std::vector<char> big(static_cast<size_t>(needed) + 1);
        std::vsnprintf(big.data(), big.size(), format, copy);
        line.assign(big.data(), static_cast<size_t>(needed));
    }
    va_end(copy);

    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    const LogSink sink = currentSink();  // a copy: the sink may replace itself while it runs
    if (sink)
        sink(line);
    else
        defaultSink(line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
