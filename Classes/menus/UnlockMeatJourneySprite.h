#pragma once
// The touch area over a journey's panel: invisible, the size of the panel; a locked journey's
// area turns a tap into the pressed journey.
#include <string>

#include "Challenge.h"
#include "engine/Sprite.h"

namespace engine {
class Touch;
}

class UnlockMeatJourneySprite : public engine::Sprite {
public:
    // The largest vertical travel of a touch that still counts as a tap.
    static constexpr float _ENABLE_TOUCH_LENGTH = 50.0f;
    inline static const std::string _PANEL_FILENAME = "p_niku_unlockbase1.png";

    static UnlockMeatJourneySprite* create(const Challenge& item);
    bool init() override;
    void addTouchEvent();
    void judgeForTouch(engine::Touch* touch);
    Challenge get_challenge() const { return challenge; }

protected:
    explicit UnlockMeatJourneySprite(const Challenge& item) : challenge(item) {}

private:
    Challenge challenge;
};
