/*
 * Shows a tutorial arrow that starts blinking by itself as soon as it is created. create() looks
 * up the first picture, and initWithSpriteFrame() passes on to animationSetting(), which gathers
 * both pictures from the frame cache and runs them in an endless action on the sprite.
 */
#include "ArrowSprite.h"

#include <new>

#include "ImageUtils.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Seconds per picture; with both pictures found, one full blink takes 2 x 0.5 = 1 second.
constexpr float FRAME_DELAY = 0.5f;

}  // namespace

ArrowSprite* ArrowSprite::create(Shape shape, Animation animation) {
    const std::string name = getArrowFilename(1, shape);
    engine::SpriteFrame* frame = Qel::ImageUtils::findSpriteFrame(name);
    // The first picture is required, unlike the second: without it no arrow is made and the caller
    // gets null.
    if (!frame) return nullptr;
    return engine::initOrDelete(new (std::nothrow) ArrowSprite(shape, animation), &ArrowSprite::initWithSpriteFrame,
                                frame);
}

bool ArrowSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    if (!engine::Sprite::initWithSpriteFrame(frame)) return false;
    animationSetting();
    return true;
}

std::string ArrowSprite::getArrowFilename(int n, Shape) {
    // The shape has no part in the name, so arrows of every shape share the same two pictures.
    return ARROW_FILE_PREFIX + (n == 1 ? "1" : "2") + ".png";
}

// A second picture missing from the sheet leaves the arrow still on its first one.
void ArrowSprite::animationSetting() {
    auto* cache = engine::SpriteFrameCache::getInstance();
    engine::Vector<engine::SpriteFrame*> frames;
    for (int n : {1, 2}) {
        // The cache answers null for an unknown name, and a null must not enter the frame list.
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(getArrowFilename(n, shape))) frames.push_back(frame);
    }
    if (frames.empty()) return;
    engine::Animation* blink = engine::Animation::createWithSpriteFrames(frames, FRAME_DELAY, 1);
    blink->setRestoreOriginalFrame(true);
    // The action belongs to the sprite and ends when the sprite is removed with cleanup, so nobody
    // has to stop it.
    runAction(engine::RepeatForever::create(engine::Animate::create(blink)));
}
