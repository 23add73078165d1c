#pragma once
// printf-style log to the platform log, with a sink tests can capture.
#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink (default: one line on stderr). Returns the previous sink.
// An empty function restores the default. The sink may be called from any thread.
using LogSink = std::function<void(const std::string& line)>;
LogSink setLogSink(LogSink sink);

}  // namespace engine
