#pragma once
// Resource paths of pictures and particles, and sprite sheets in the frame cache.
#include <string>

namespace engine {
class SpriteFrame;
}

namespace Qel {

class ImageUtils {
public:
    ImageUtils() = delete;

    static const std::string IMAGE_FILE_ROOT;         // "img"
    static const std::string IMAGE_BG;                // "bg"
    static const std::string IMAGE_PARTICLE;          // "particle"
    static const std::string IMAGE_EXTENSION;         // ".png"
    static const std::string SPRITE_FRAME_EXTENSION;  // ".plist"
    static const std::string SCREENSHOT_FILENAME;     // "screenshot.png"

    // The sheet "img/" + name (name with its ".plist").
    static void loadSpriteFrames(const std::string& name);
    static void removeSpriteFrames(const std::string& name);
    // The cached frame, or null after the log line "Invalid spriteFrameName: <name>".
    static engine::SpriteFrame* findSpriteFrame(const std::string& name);

    static std::string getBgFilePath(const std::string& file);        // img/bg/<file>
    static std::string getParticleFilePath(const std::string& file);  // img/particle/<file>

    // Copies the picture into the writable directory when it lies elsewhere, then asks the
    // host to save it to the photo album.
    static void saveToPhotoAlbum(const std::string& path);
    static bool canSaveToPhotoAlbum() { return true; }
};

}  // namespace Qel
