/*
 * Reads and writes PNG files through libpng's simplified API, with pixels as 8-bit RGBA and rows
 * from the top. The readers touch their output arguments only once the read has succeeded, and a
 * false result stands for any failure.
 */
#include "engine/Png.h"

#include <png.h>

#include "engine/FileUtils.h"

namespace engine {

bool readPngSize(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    // No finish_read follows here, so the state made by begin must be released by hand.
    png_image_free(&image);
    return true;
}

bool readPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    rgba = std::move(pixels);
    return true;
}

bool writePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    // libpng gets no buffer length, so a short rgba would be read past its end; 2 x 3 pixels need
    // exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // Encoded in memory first (size, then data), so the file is written in one go.
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    std::vector<unsigned char> encoded(bytes);
    bool ok = png_image_write_to_memory(&image, encoded.data(), &bytes, 0, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!ok) return false;
    // The second call stores the count really written in bytes, and any surplus is cut off.
    encoded.resize(bytes);
    return FileUtils::getInstance()->writeDataToFile(encoded, path);
}

}  // namespace engine
