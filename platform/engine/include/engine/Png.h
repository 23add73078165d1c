#pragma once
// PNG files through libpng. Paths are full paths. Pixels are RGBA, 8 bits per channel, top
// row first, whatever the file's own format.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Reads only the header.
bool readPngSize(const std::string& path, int& width, int& height);
bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);
// Written to a temporary file that is renamed in place; false when rgba is not w x h x 4.
bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
