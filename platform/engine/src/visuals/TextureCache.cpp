/*
 * Keeps one Texture2D per resolved file path, so that repeated requests for an image share an
 * object. addImage looks a path up and creates the texture on a miss; the cache holds one
 * reference to each, dropped by the remove methods or the destructor. Returned pointers are
 * borrowed, and a user that retains its texture keeps it alive after removal from the cache.
 */
#include "engine/TextureCache.h"

#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"

namespace engine {

// Declared by the director; the cache is made on first use and released by Director::reset().
TextureCache* Director::getTextureCache() const {
    if (!_textureCache) _textureCache = new TextureCache();
    return _textureCache;
}

TextureCache::~TextureCache() {
    // Frames point at this cache's textures; a fresh cache starts with a fresh frame cache.
    SpriteFrameCache::destroyInstance();
    removeAllTextures();
}

std::string TextureCache::keyFor(const std::string& path) const {
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second;
    Texture2D* texture = Texture2D::createWithFile(key);
    if (!texture) {
        // A failure is not stored, so the next request tries the file again.
        log("TextureCache: cannot read image '%s'", path.c_str());
        return nullptr;
    }
    // The cache's own reference; createWithFile returns an autoreleased object that would
    // otherwise go with its pool.
    texture->retain();
    _textures.emplace(key, texture);
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = _textures.find(keyFor(path));
    return it == _textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = _textures.find(keyFor(path));
    if (it == _textures.end()) return;
    Texture2D* texture = it->second;
    _textures.erase(it);
    texture->release();
}

// Searches by pointer because the key is not known here. A texture that is not in the cache, or
// null, changes nothing.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second == texture) {
            _textures.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeAllTextures() {
    auto old = std::move(_textures);
    _textures.clear();
    for (auto& entry : old) entry.second->release();
}

void TextureCache::removeUnusedTextures() {
    std::vector<Texture2D*> unused;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the texture. Releases
        // wait until the loop is over, when the map no longer contains the textures about to be
        // destroyed.
        if (it->second->getReferenceCount() == 1) {
            unused.push_back(it->second);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* t : unused) t->release();
}

}  // namespace engine
