#pragma once
// One meat lying on the grill's net. The home scene places it, cooks it (tint, roasted,
// burnt) and pauses it with the screen; the sprite itself takes it: a touch that begins on it
// or a finger that slides over it flies the gain icons to the gauges, shows the gains as
// floating numbers, tells the home model in the same touch and, for a burnt meat, makes the
// girl sweat. It also carries the smoke of a roasted or burnt meat (tag 0), which lasts until
// the meat is taken.
#include <cstdint>
#include <string>

#include "DeployedMeat.h"
#include "Meat.h"
#include "engine/Sprite.h"
#include "engine/Types.h"

namespace engine {
class SpriteFrame;
class Touch;
}  // namespace engine

class MeatSprite : public engine::Sprite {
public:
    // 0 vitality, 1 intelligence, 2 beauty, 3 women power, 4 points (money).
    enum StatusType : int32_t { VITALITY = 0, INTELLIGENCE = 1, BEAUTY = 2, WOMEN_POWER = 3, MONEY = 4 };

    inline static const std::string NOTICE_GIRL_SWEATING = "notice_girl_sweating";
    static constexpr int SMOKE_TAG = 0;
    static constexpr int ICON_DEPTH = 100001;  // just above the UI depth of the layer

    // Null (with a log line) when the frame "niku_<code>.png" is not in the cache.
    static MeatSprite* create(const DeployedMeat& deployed);
    ~MeatSprite() override;

    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    void pause() override;
    void resume() override;

    // World positions the gain icons and texts go to.
    void setProgressPosition(const engine::Vec2& womenPower, const engine::Vec2& vitality,
                             const engine::Vec2& intelligence, const engine::Vec2& beauty,
                             const engine::Vec2& money);
    Meat* get_meat_definition() { return &meat_definition; }
    DeployedMeat* get_deployed_meat() { return &deployed_meat; }
    bool isTaken() const { return is_taken; }

    void addSmoke();
    void changeSmoke();
    void removeSmoke();

    void addTouchEvent();
    void judgeForTouch(engine::Touch* touch);
    void preyMeatAnimation();
    void addParamAnimation();
    void gainAnimation(const StatusType& kind);
    void gainParamTextAnimation(const StatusType& kind);
    int64_t getIconCount(const StatusType& kind);
    std::string getIconFileName(const StatusType& kind);
    engine::Vec2 getTargetPosition(const StatusType& kind);
    std::string getParamString(const StatusType& kind);
    bool isMinusParam(const StatusType& kind);

protected:
    explicit MeatSprite(const DeployedMeat& deployed);

private:
    // The text value of a kind: the corrected gain (points: the amazing-fever money).
    int64_t getParamValue(const StatusType& kind);
    // The layer that holds the grill (the net's parent's parent), or null.
    engine::Node* getGrillLayer() const;
    // A floating gain text on the grill's layer, rising (falling when negative) as it fades.
    static void addGainText(engine::Node* layer, const engine::Vec2& position, const std::string& text, bool minus);

    DeployedMeat deployed_meat;
    Meat meat_definition;
    engine::Vec2 women_power_position;
    engine::Vec2 vitality_position;
    engine::Vec2 intelligence_position;
    engine::Vec2 beauty_position;
    engine::Vec2 money_position;
    bool is_taken = false;
};
