#pragma once
// A bowl of rice (or golden rice) drifting across the home screen from right to left for
// 5 s, bobbing up and down. A touch that begins on it (not a slide onto it) starts a fever
// through the home model; an untouched rice is lost when its crossing ends.
#include <string>

#include "engine/Sprite.h"

namespace engine {
class SpriteFrame;
class Touch;
}  // namespace engine

class RiceSprite : public engine::Sprite {
public:
    // 0 normal rice, 1 golden rice.
    enum RiceType : int { NORMAL = 0, AMAZING = 1 };

    inline static const std::string EFFECT_RICE_GET = "gohan-get.mp3";
    static constexpr float CROSSING_TIME = 5.0f;

    // Null (with a log line) when the rice frame is not in the cache.
    static RiceSprite* create(const RiceType& type);
    ~RiceSprite() override;

    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    virtual void preloadSounds();
    virtual void unloadSounds();

    static std::string getRiceImageName(const RiceType& type);
    void addTouchEvent();
    void judgeForTouch(engine::Touch* touch);
    void runRiceAnimation();

    RiceType getRiceType() const { return rice_type; }

protected:
    explicit RiceSprite(const RiceType& type);

private:
    RiceType rice_type;
    bool is_touched = false;
};
