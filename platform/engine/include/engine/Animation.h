#pragma once
// Sprite-frame animations: an Animation is a list of frames, each shown for its delay units
// times the delay per unit, played `loops` times (at least once); Animate runs one on a sprite.
// When the animation asks for it (setRestoreOriginalFrame), Animate shows the frame the sprite
// had before it started once it is done or stopped.
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Ref.h"

namespace engine {

class SpriteFrame;

class AnimationFrame : public Ref {
public:
    static AnimationFrame* create(SpriteFrame* frame, float delayUnits = 1);
    ~AnimationFrame() override;
    SpriteFrame* getSpriteFrame() const { return _frame; }
    float getDelayUnits() const { return _delayUnits; }
    void setDelayUnits(float units) { _delayUnits = units; }
    AnimationFrame* clone() const { return create(_frame, _delayUnits); }

private:
    AnimationFrame() = default;
    SpriteFrame* _frame = nullptr;
    float _delayUnits = 1;
};

class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit = 0,
                                             unsigned int loops = 1);
    static Animation* create(const Vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    // One delay unit each.
    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of a file; logged and skipped when it cannot be read.
    void addSpriteFrameWithFile(const std::string& filename);
    const Vector<AnimationFrame*>& getFrames() const { return _frames; }

    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delay) { _delayPerUnit = delay; }
    float getTotalDelayUnits() const;
    // One loop, in seconds.
    float getDuration() const { return getTotalDelayUnits() * _delayPerUnit; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int loops) { _loops = loops < 1 ? 1 : loops; }
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { _restoreOriginalFrame = restore; }

    Animation* clone() const;

private:
    Animation() = default;
    Vector<AnimationFrame*> _frames;
    float _delayPerUnit = 0;
    unsigned int _loops = 1;
    bool _restoreOriginalFrame = false;
};

// Plays an animation on the sprite it runs on (other nodes are left alone). Its duration is
// the animation's duration times its loops; a frame shows from its start time within the loop.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);  // null without an animation
    ~Animate() override;
    Animation* getAnimation() const { return _animation; }

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Animate() = default;
    Animation* _animation = nullptr;
    SpriteFrame* _originalFrame = nullptr;
    std::vector<float> _frameStarts;  // fraction of one loop at which each frame starts
    int _shownFrame = -1;
};

}  // namespace engine
