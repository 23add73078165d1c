/*
 * Queues a screen capture on the main thread and reports the outcome through a callback.
 */
#include "engine/Capture.h"

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Services.h"

namespace engine {
namespace utils {

void captureScreen(const std::function<void(bool, const std::string&)>& afterCaptured,
                   const std::string& filename) {
    // Fixed at call time, so a later change of the writable path does not redirect a queued
    // capture.
    const std::string fullPath =
        !filename.empty() && filename[0] == '/' ? filename : FileUtils::getInstance()->getWritablePath() + filename;
    // Both values are captured by copy, because the caller's references may be gone when this
    // runs.
    Director::getInstance()->getScheduler()->performFunctionInMainThread([afterCaptured, fullPath] {
        // The backend in place when the capture happens does it.
        auto* backend = Services::get().capture;
        bool ok = false;
        if (backend)
            ok = backend->captureToFile(fullPath);
        else
            log("captureScreen: no capture backend for %s", fullPath.c_str());
        // Failure is reported too, with ok false.
        if (afterCaptured) afterCaptured(ok, fullPath);
    });
}

}  // namespace utils
}  // namespace engine
