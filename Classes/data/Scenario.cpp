/*
 * Turns a script line's role into what the talk screen shows: balloon picture, icon, positions and
 * anchor. The position and look getters go through speaker() where the role matters, then index
 * one table or switch on the result. Positions are computed from the director's visible area at
 * each call, so nothing is cached.
 */
#include "Scenario.h"

#include <cmath>

#include "Men.h"
#include "Stages.h"
#include "engine/Director.h"

namespace {

struct RoleLook {
    const char* balloon;
    float x_fraction;
    engine::Vec2 anchor;
};

// Indexed directly by speaker(), so the order is the role number and there must be an entry for
// each of 0 to 3.
const RoleLook ROLE_LOOKS[] = {
    {"p_talk01.png", 0.5f, engine::Vec2(0.5f, 0.0f)},
    {"p_talk02.png", 0.9625f, engine::Vec2(1.0f, 0.0f)},
    {"p_talk04.png", 0.1635f, engine::Vec2(0.0f, 0.0f)},
    {"p_talk03.png", 0.1635f, engine::Vec2(0.0f, 0.0f)},
};

const float ICON_X_FRACTION = 0.0375f;
const std::string MASTER_ICON = "p_talkIcon_000.png";

}  // namespace

Scenario::Scenario() = default;

Scenario::~Scenario() = default;

int8_t Scenario::speaker() const {
    // Role 258 is 0x102, whose low byte gives 2; role 255 becomes -1 and so falls back to 0.
    const int8_t role = static_cast<int8_t>(static_cast<uint32_t>(_role) & 0xffu);
    return role >= 1 && role <= 3 ? role : 0;
}

std::string Scenario::getBalloonFileName() const { return ROLE_LOOKS[speaker()].balloon; }

std::string Scenario::getIconFileName() const {
    switch (speaker()) {
        case 2:
            return MASTER_ICON;
        case 3: {
            // Builds a whole Stages object, which reads the database, on each call.
            Stages stage(_stage_code);
            Men man(stage.get_mens_code());
            return man.getIconFileName();
        }
        default:
            return "";
    }
}

engine::Vec2 Scenario::getIconPosition() const {
    auto* director = engine::Director::getInstance();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const engine::Size size = director->getVisibleSize();
    return engine::Vec2(origin.x + ICON_X_FRACTION * size.width, origin.y);
}

float Scenario::getBalloonPositionX() const {
    auto* director = engine::Director::getInstance();
    const float x = director->getVisibleOrigin().x + director->getVisibleSize().width * ROLE_LOOKS[speaker()].x_fraction;
    return std::trunc(x);
}

engine::Vec2 Scenario::getBalloonPosition() const {
    return engine::Vec2(getBalloonPositionX(), engine::Director::getInstance()->getVisibleOrigin().y);
}

engine::Vec2 Scenario::getAnchorPoint() const { return ROLE_LOOKS[speaker()].anchor; }
