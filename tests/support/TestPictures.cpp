/*
 * Builds an RGBA image in memory and writes it as a PNG.
 */
#include "TestPictures.h"

#include <cstdint>
#include <vector>

#include "engine/Png.h"

namespace testing_support {

bool writeSquareWithHole(const std::string& path, int size, int hole) {
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4, 255);
    // Size 10 with hole 4 starts at 3, so pixels 3 to 6 turn transparent on both axes.
    const int from = (size - hole) / 2;
    for (int y = from; y < from + hole; ++y)
        for (int x = from; x < from + hole; ++x) rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = 0;
    return engine::writePng(path, rgba, size, size);
}

}  // namespace testing_support
