/*
 * Joins folder constants and file names with "/" into resource paths, and hands sprite sheets to
 * the engine's frame cache under such paths. Loading and removing build the path the same way, so
 * a sheet must be removed with the name it was loaded with. Saving to the photo album goes to the
 * host activity.
 */
#include "ImageUtils.h"

#include "HostActivity.h"
#include "SocialUtils.h"
#include "engine/Log.h"
#include "engine/NativeBridge.h"
#include "engine/SpriteFrameCache.h"

namespace Qel {

const std::string ImageUtils::IMAGE_FILE_ROOT = "img";
const std::string ImageUtils::IMAGE_BG = "bg";
const std::string ImageUtils::IMAGE_PARTICLE = "particle";
const std::string ImageUtils::IMAGE_EXTENSION = ".png";
const std::string ImageUtils::SPRITE_FRAME_EXTENSION = ".plist";
const std::string ImageUtils::SCREENSHOT_FILENAME = "screenshot.png";

void ImageUtils::loadSpriteFrames(const std::string& name) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(IMAGE_FILE_ROOT + "/" + name);
}

void ImageUtils::removeSpriteFrames(const std::string& name) {
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(IMAGE_FILE_ROOT + "/" + name);
}

engine::SpriteFrame* ImageUtils::findSpriteFrame(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) engine::log("Invalid spriteFrameName: %s", name.c_str());
    // Logging does not supply a substitute: a missing frame comes back as null, so the caller has
    // to check before using it.
    return frame;
}

std::string ImageUtils::getBgFilePath(const std::string& file) {
    return IMAGE_FILE_ROOT + "/" + IMAGE_BG + "/" + file;
}

std::string ImageUtils::getParticleFilePath(const std::string& file) {
    return IMAGE_FILE_ROOT + "/" + IMAGE_PARTICLE + "/" + file;
}

void ImageUtils::saveToPhotoAlbum(const std::string& path) {
    // The host receives the path that correctingFileLocation returns, which can differ from the
    // one passed in.
    engine::NativeBridge::callStaticVoidMethod(HostActivity::CLASS_NAME, "saveImage", HostActivity::SIG_STRING,
                                               SocialUtils::correctingFileLocation(path));
}

}  // namespace Qel
