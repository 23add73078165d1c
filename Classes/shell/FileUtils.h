#pragma once
// Whole-file copy, used to put the databases into the writable directory.
#include <string>

namespace Qel {

class FileUtils {
public:
    FileUtils() = delete;

    // Copies source (read through the engine, so a packaged resource works) to the plain path
    // destination and keeps the source. The bytes go to a temporary file beside the
    // destination that is renamed into place only when every byte was written and flushed, so
    // a failed copy never leaves a partial destination (an earlier destination stays as it
    // was). A missing or empty source is a failure.
    static bool moveFile(const std::string& source, const std::string& destination);
};

}  // namespace Qel
