#pragma once
// The television of the home screen: off, lit and blinking while a video offer stands, or a
// thanks picture for 3 s after the reward. A tap that ends on the lit television (tutorial
// done, meat touch on) asks the home model for the offer dialog. The first lit offer opens a
// tutorial dialog and asks the home screen to point at the television.
#include <string>

#include "ZOrderManager.h"
#include "engine/Sprite.h"

namespace engine {
class EventCustom;
class SpriteFrame;
class Touch;
}  // namespace engine

class TelevisionSprite : public engine::Sprite {
public:
    inline static const std::string NOTICE_TUTORIAL_HIGHLIGHT_TV = "notice_tutorial_tv";
    inline static const std::string FRAME_LIT = "button_movie1.png";
    inline static const std::string FRAME_THANKS = "button_movie2.png";
    inline static const std::string FRAME_OFF = "button_movie3.png";
    inline static const std::string EFFECT_RICE_GET = "gohan-get.mp3";
    static constexpr float THANKS_TIME = 3.0f;

    // Null (with a log line) when the off frame is not in the cache.
    static TelevisionSprite* create();
    ~TelevisionSprite() override;

    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    virtual void preloadSounds();
    virtual void unloadSounds();

    void addTouchEvent();
    void addEventListner();
    void removeEventListner();
    void judgeForTouch(engine::Touch* touch);
    void enableDisplay(engine::EventCustom* event);
    void thanksDisplay(engine::EventCustom* event);
    void addTutorialDialog();

protected:
    TelevisionSprite() = default;

private:
    ZOrderManager z_order_manager;
};
