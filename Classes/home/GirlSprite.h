#pragma once
// The girl behind the grill. She carries out what the home model asks through events: walks
// to the middle, left or right place (or waits in place), eats the taken meats one after
// another and reports each meal, and sweats after a burnt meat. Every move request is
// answered by exactly one MainGameModel::moveGirlFinished(). For the evolution she lays a
// white silhouette of her outline over herself; for a man's visit she shows a rice balloon
// whose tap photographs the screen and opens the two-shot share dialog.
#include <cstdint>
#include <string>

#include "Girl.h"
#include "ZOrderManager.h"
#include "engine/Sprite.h"

namespace engine {
class ClippingNode;
class EventCustom;
class SpriteFrame;
}  // namespace engine

class GirlSprite : public engine::Sprite {
public:
    // 0 middle (the start), 1 left, 2 right.
    enum GirlPosition : uint8_t { MIDDLE = 0, LEFT = 1, RIGHT = 2 };

    static constexpr int BALLOON_TAG = 0;         // the visible rice balloon
    static constexpr int BALLOON_BUTTON_TAG = 1;  // its transparent touch area
    inline static const std::string EFFECT_EATING = "taberu.mp3";

    // The home model's current girl; null (with a log line) when her standing frame is missing.
    static GirlSprite* create();
    ~GirlSprite() override;

    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    virtual void preloadSounds();
    virtual void unloadSounds();

    void addEventListner();
    void removeEventListner();

    void moveMiddle(engine::EventCustom* event);
    void moveLeft(engine::EventCustom* event);
    void moveRight(engine::EventCustom* event);
    bool isUnchangedPosition(GirlPosition place) const;
    void moveGirl(float x);
    void waitingAnimation();
    void eatingAction(engine::EventCustom* event);
    void sweating(engine::EventCustom* event);

    void clippingWhite();
    void removeClippingNode();
    engine::ClippingNode* getClippingNode() const { return clipping_node; }

    void addRiceBalloon();
    void removeRiceBalloon();
    void capture(bool succeeded, const std::string& path);

    const Girl& getGirl() const { return girl; }
    GirlPosition getGirlPosition() const { return position; }

protected:
    explicit GirlSprite(const std::string& code);

private:
    // A move handler: `shift` is the target's offset from the middle, in parent widths.
    void move(GirlPosition place, float shift);
    // The one answer to an outstanding move request (nothing when none is outstanding).
    void answerMove();
    void tapRiceBalloon(engine::Ref* sender);
    void finishFlash(engine::Node* flash, const std::string& path);

    Girl girl;
    GirlPosition position = MIDDLE;
    engine::ClippingNode* clipping_node = nullptr;  // on her parent; retained while remembered
    bool is_move_pending = false;                   // a walk or waiting animation is unanswered
    ZOrderManager z_order_manager;
};
