#include "engine/Texture2D.h"

#include "engine/Png.h"

namespace engine {

Texture2D* Texture2D::createWithFile(const std::string& fullPath) {
    int w = 0, h = 0;
    if (!readPngSize(fullPath, w, h)) return nullptr;
    auto* texture = new Texture2D();
    texture->_path = fullPath;
    texture->_width = w;
    texture->_height = h;
    texture->autorelease();
    return texture;
}

const std::vector<unsigned char>& Texture2D::getPixels() const {
    if (!_pixelsLoaded) {
        _pixelsLoaded = true;
        int w = 0, h = 0;
        // A file changed since the header was read no longer matches the size: show nothing.
        if (!readPng(_path, _pixels, w, h) || w != _width || h != _height) _pixels.clear();
    }
    return _pixels;
}

void Texture2D::releasePixels() {
    _pixels.clear();
    _pixels.shrink_to_fit();
    _pixelsLoaded = false;
}

}  // namespace engine
