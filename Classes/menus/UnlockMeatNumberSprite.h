#pragma once
// The touch area over a meat-count step's panel: invisible, the size of the panel; only the
// next step to buy turns a tap into the pressed step.
#include <string>

#include "MeatNumber.h"
#include "engine/Sprite.h"

namespace engine {
class Touch;
}

class UnlockMeatNumberSprite : public engine::Sprite {
public:
    // The largest vertical travel of a touch that still counts as a tap.
    static constexpr float _ENABLE_TOUCH_LENGTH = 50.0f;
    inline static const std::string _PANEL_FILENAME = "p_niku_unlockbase1.png";

    static UnlockMeatNumberSprite* create(const MeatNumber& item);
    bool init() override;
    void addTouchEvent();
    void judgeForTouch(engine::Touch* touch);
    MeatNumber get_meat_number() const { return meat_number; }

protected:
    explicit UnlockMeatNumberSprite(const MeatNumber& item) : meat_number(item) {}

private:
    MeatNumber meat_number;
};
