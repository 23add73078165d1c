#include "FileUtils.h"

#include <cstdio>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace Qel {

bool FileUtils::moveFile(const std::string& source, const std::string& destination) {
    const std::vector<unsigned char> data = engine::FileUtils::getInstance()->getDataFromFile(source);
    const std::string temporary = destination + ".tmp";

    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;

    const size_t written = data.empty() ? 0 : std::fwrite(data.data(), 1, data.size(), file);
    // The save database is copied once and then trusted for good, so it must be on disk
    // whole before it takes the destination's name.
    const bool complete = !data.empty() && written == data.size() && std::fflush(file) == 0 &&
                          fsync(fileno(file)) == 0;
    if (!complete) {
        engine::log("file write error.");
        std::fclose(file);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::fclose(file) != 0) {
        engine::log("file close failed.");
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
        engine::log("file rename failed.");
        std::remove(temporary.c_str());
        return false;
    }
    engine::log("file close");
    return true;
}

}  // namespace Qel
