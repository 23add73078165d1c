/*
 * Plays a sprite-frame sequence on a sprite as a timed action. An Animation holds retained frames,
 * their delays in units, the length of a unit and a loop count; Animate turns these into one
 * duration and a table of start positions within a loop. While it runs, update maps the action's
 * progress from 0 to 1 to a frame index and hands the sprite a new picture when that index
 * changes. startWithTarget has to run before update, because it remembers the original picture and
 * resets the shown index.
 */
#include "engine/Animation.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

// ---- AnimationFrame ----

AnimationFrame* AnimationFrame::create(SpriteFrame* frame, float delayUnits) {
    if (!frame) return nullptr;
    auto* f = new AnimationFrame();
    frame->retain();
    f->_frame = frame;
    f->_delayUnits = delayUnits;
    f->autorelease();
    return f;
}

AnimationFrame::~AnimationFrame() {
    if (_frame) _frame->release();
}

// ---- Animation ----

Animation* Animation::create() {
    auto* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

Animation* Animation::create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* a = create();
    a->_frames = frames;
    a->setDelayPerUnit(delayPerUnit);
    a->setLoops(loops);
    return a;
}

// The frame gets a delay of one unit. A null frame is skipped without a message, since
// AnimationFrame::create returns null for it.
void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (AnimationFrame* f = AnimationFrame::create(frame, 1)) _frames.push_back(f);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(filename);
    if (!texture) {
        log("Animation: no picture '%s'", filename.c_str());
        return;
    }
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize())));
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (AnimationFrame* f : _frames) total += f->getDelayUnits();
    return total;
}

// The frame entries are cloned rather than shared with the copy. The restore flag is set
// separately because create does not take it.
Animation* Animation::clone() const {
    Vector<AnimationFrame*> frames;
    for (AnimationFrame* f : _frames) frames.push_back(f->clone());
    Animation* a = create(frames, _delayPerUnit, _loops);
    a->setRestoreOriginalFrame(_restoreOriginalFrame);
    return a;
}

// ---- Animate ----

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* a = new Animate();
    animation->retain();
    a->_animation = animation;
    a->initWithDuration(animation->getDuration() * animation->getLoops());
    // Start positions are fractions of one loop: delays of 1, 1 and 2 units give 0, 0.25 and 0.5.
    // They match the frames by index as the animation stands now. A total of zero would divide by
    // zero, so the starts are then 0.
    float total = animation->getTotalDelayUnits(), at = 0;
    for (AnimationFrame* f : animation->getFrames()) {
        a->_frameStarts.push_back(total > 0 ? at / total : 0);
        at += f->getDelayUnits();
    }
    a->autorelease();
    return a;
}

Animate::~Animate() {
    if (_originalFrame) _originalFrame->release();
    if (_animation) _animation->release();
}

Animate* Animate::clone() const { return create(_animation->clone()); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The action may be started again, so the picture kept from an earlier start is released
    // first.
    if (_originalFrame) _originalFrame->release();
    _originalFrame = nullptr;
    if (auto* sprite = dynamic_cast<Sprite*>(target)) {
        _originalFrame = sprite->getSpriteFrame();
        if (_originalFrame) _originalFrame->retain();
    }
    // No frame has index -1, so the first update sets a picture even when it picks frame 0.
    _shownFrame = -1;
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    // At t = 1 the last frame stays up instead of wrapping to the first. Before that, the fraction
    // of the loop position picks the last frame that has started: with 2 loops, t = 0.75 gives
    // 1.5, so 0.5 within the loop.
    int index = static_cast<int>(frames.size()) - 1;
    if (t < 1.f) {
        float loopPos = t * _animation->getLoops();
        loopPos -= std::floor(loopPos);
        while (index > 0 && _frameStarts[index] > loopPos) --index;
    }
    if (index == _shownFrame) return;
    _shownFrame = index;
    sprite->setSpriteFrame(frames.at(index)->getSpriteFrame());
}

// The original picture goes back before the base class stops, while _target still names the
// sprite.
void Animate::stop() {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    if (sprite && _originalFrame && _animation->getRestoreOriginalFrame()) sprite->setSpriteFrame(_originalFrame);
    ActionInterval::stop();
}

}  // namespace engine
