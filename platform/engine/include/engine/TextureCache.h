#pragma once
// Textures by full path. The director owns the one cache (Director::getTextureCache(), made on
// first use); Director::reset() releases it, and its destruction also empties the sprite-frame
// cache, whose frames were drawn from its textures.
#include <string>
#include <unordered_map>

#include "engine/Ref.h"

namespace engine {

class Director;
class Texture2D;

class TextureCache : public Ref {
public:
    ~TextureCache() override;

    // Resolves the name through FileUtils and loads the PNG once; null (and a log line) when
    // it cannot be read. A full path or a resource name.
    Texture2D* addImage(const std::string& path);
    // Null when not loaded.
    Texture2D* getTextureForKey(const std::string& path) const;
    // Forgets the texture so that the next addImage reads the file again (a new screen
    // capture under an old name). Sprites still showing it keep their reference.
    void removeTextureForKey(const std::string& path);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    friend class Director;
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    std::unordered_map<std::string, Texture2D*> _textures;
};

}  // namespace engine
