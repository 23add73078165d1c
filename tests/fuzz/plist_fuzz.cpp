// The property-list reader (sprite sheets, particle files, the reward file): any bytes give a
// dictionary or an empty one, never a crash; what it read survives a write and a second read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzCheck.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Value.h"

namespace {

std::string scratch;

bool writeAll(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    scratch = "/tmp/fuzz_plist_" + std::to_string(getpid()) + "_";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string input = scratch + "in.plist";
    const std::string output = scratch + "out.plist";
    FUZZ_CHECK(writeAll(input, data, size));
    const engine::ValueMap first = files->getValueMapFromFile(input);
    if (!first.empty()) {
        FUZZ_CHECK(files->writeToFile(first, output));
        const engine::ValueMap second = files->getValueMapFromFile(output);
        FUZZ_CHECK(second.size() == first.size());
        for (const auto& [key, value] : first) {
            const auto found = second.find(key);
            FUZZ_CHECK(found != second.end());
            FUZZ_CHECK(found->second.getType() == value.getType());
        }
    }
    std::remove(input.c_str());
    std::remove(output.c_str());
    return 0;
}
