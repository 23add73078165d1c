#pragma once
// The blinking arrow of the tutorials: it alternates between its two pictures every 0.5 s
// for as long as it is on screen. The caller places, adds and removes it. The shape and
// animation kinds are kept but change nothing (callers pass 0 and 1).
#include <string>

#include "engine/Sprite.h"

class ArrowSprite : public engine::Sprite {
public:
    using Shape = int;
    using Animation = int;

    inline static const std::string ARROW_FILE_PREFIX = "p_arrow_tutorial";

    // Null (and a log line) while the arrow's sheet is not loaded.
    static ArrowSprite* create(Shape shape, Animation animation);

    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    // "p_arrow_tutorial1.png" for n = 1, "p_arrow_tutorial2.png" for any other n.
    static std::string getArrowFilename(int n, Shape shape);
    void animationSetting();

protected:
    ArrowSprite(Shape shape, Animation animation) : shape(shape), animation(animation) {}

private:
    Shape shape;
    Animation animation;
};
