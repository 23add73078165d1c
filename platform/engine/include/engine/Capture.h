#pragma once
// Screen capture to a PNG file.
//
// captureScreen never completes inside the call: on the next frame (the scheduler's
// main-thread queue) the installed CaptureBackend draws and writes the file, and then the
// callback runs with (success, full path). The file name is taken under the writable
// directory unless it is absolute. With no backend installed the capture fails, also on the
// next frame. A Director::reset() before that frame drops the request unanswered.
#include <functional>
#include <string>

namespace engine {

class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;
    // Draws the running scene and writes it to fullPath as PNG; true when the file is written.
    virtual bool captureToFile(const std::string& fullPath) = 0;
};

namespace utils {

void captureScreen(const std::function<void(bool succeed, const std::string& outputFile)>& afterCaptured,
                   const std::string& filename);

}  // namespace utils
}  // namespace engine
