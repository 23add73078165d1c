#pragma once
// A picture loaded from a PNG file. Only the header is read when the texture is made (its
// pixel size); the pixels themselves are read on first use, for renderers that need them.
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Null when the file is missing or not a PNG.
    static Texture2D* createWithFile(const std::string& fullPath);

    const std::string& getPath() const { return _path; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    // Points equal pixels in this engine.
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }

    // RGBA, 8 bits per channel, top row first; empty when the file can no longer be read.
    const std::vector<unsigned char>& getPixels() const;
    bool hasPixelsLoaded() const { return _pixelsLoaded; }
    void releasePixels();

private:
    Texture2D() = default;
    std::string _path;
    int _width = 0, _height = 0;
    mutable bool _pixelsLoaded = false;
    mutable std::vector<unsigned char> _pixels;
};

}  // namespace engine
