/*
 * Looks frames up by name and builds animations and pictures that tolerate missing ones, so that
 * callers can chain the results without checking for null.
 */
#include "HomeSpriteFrames.h"

#include "ImageUtils.h"
#include "engine/Actions.h"
#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

engine::SpriteFrame* HomeSpriteFrames::find(const std::string& name) { return Qel::ImageUtils::findSpriteFrame(name); }

engine::Animation* HomeSpriteFrames::animation(const std::vector<std::string>& names, float delay) {
    engine::Animation* animation = engine::Animation::create();
    for (const std::string& name : names) {
        if (engine::SpriteFrame* frame = find(name)) animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(true);
    return animation;
}

engine::ActionInterval* HomeSpriteFrames::animate(const std::vector<std::string>& names, float delay) {
    engine::Animation* frames = animation(names, delay);
    // The wait keeps callers' sequences intact: four missing names at 0.2 still take 0.8 seconds
    // before the next step runs. If only some are missing, the animation is shorter, 0.6 seconds
    // with three of the four.
    if (frames->getFrames().empty()) return engine::DelayTime::create(delay * static_cast<float>(names.size()));
    return engine::Animate::create(frames);
}

float HomeSpriteFrames::standOnTop(engine::Node* panel, const std::string& frameName) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!picture) return 0;
    const engine::Size& size = panel->getContentSize();
    picture->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    picture->setPosition(size.width / 2, size.height);
    panel->addChild(picture);
    // The height is the picture's unscaled size, in the panel's own coordinates.
    return picture->getContentSize().height;
}
