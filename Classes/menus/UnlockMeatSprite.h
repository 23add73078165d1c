#pragma once
// The touch area of one meat in a category panel: the meat's shop picture. Every shown meat
// reacts (a bought one opens its details); while the shop tutorial is not done only the
// meat "004" reacts, and it carries the tutorial arrow.
#include <string>

#include "Meat.h"
#include "engine/Sprite.h"

namespace engine {
class Touch;
}

class UnlockMeatSprite : public engine::Sprite {
public:
    // The largest vertical travel of a touch that still counts as a tap.
    static constexpr float _ENABLE_TOUCH_LENGTH = 50.0f;
    // The one meat the shop tutorial lets the player buy.
    inline static const std::string TUTORIAL_MEAT_CODE = "004";

    // Null (and a log line) when the meat's shop picture is not in the frame cache.
    static UnlockMeatSprite* create(const Meat& meat);
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    void addTouchEvent();
    void addTutorialArrow();
    void judgeForTouch(engine::Touch* touch);
    Meat get_meat_definition() const { return meat; }

protected:
    explicit UnlockMeatSprite(const Meat& meat) : meat(meat) {}

private:
    bool reactsNow() const;

    Meat meat;
};
