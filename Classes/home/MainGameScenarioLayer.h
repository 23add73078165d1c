#pragma once
// The home screen's opening script: a dimmed, touch-swallowing layer that shows the script's
// lines one per tap as speech balloons stacked from the top (or as pictures), scrolling the
// older balloons up once the column is full. At the end it fades out, sends
// "notice_main_game_start" and removes itself.
#include <string>

#include "MainGameScenarioModel.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Scale9Sprite.h"  // the balloon list releases them

namespace engine {
class Event;
class EventCustom;
class Sprite;
class Touch;
}  // namespace engine

class MainGameScenarioLayer : public engine::LayerColor {
public:
    static constexpr float BALLOON_GAP = 20.0f;
    static constexpr float BALLOON_BOTTOM_LINE = 100.0f;
    static constexpr size_t BALLOONS_KEPT = 3;
    static constexpr float SCROLL_SECONDS = 0.4f;

    // topY: the top of the balloon column (the home screen passes its grill base's top edge).
    static MainGameScenarioLayer* create(float topY);

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    virtual void preloadSounds();
    virtual void unloadSounds();
    virtual void initBalloonBottom(float height);
    virtual void nextBalloonBottom(float height);
    virtual void selectTarget(Scenario& line);
    virtual void addIcon(engine::Node* balloon, Scenario& line);
    virtual void showText(Scenario& line);
    virtual void showImage(Scenario& line);
    virtual void scrollTextLayer(engine::ui::Scale9Sprite* balloon);
    virtual void scrollFinish(engine::Node* node);

    void showNextMessage(engine::EventCustom* event);
    void scenarioEnd(engine::EventCustom* event);
    void scenarioGrayout(engine::EventCustom* event);
    bool displayTouchEvent(engine::Touch* touch, engine::Event* event);

    MainGameScenarioModel& getModel() { return scenario_model; }
    const engine::Vector<engine::ui::Scale9Sprite*>& getBalloons() const { return balloons; }
    float getBalloonBottom() const { return balloon_bottom; }

protected:
    explicit MainGameScenarioLayer(float topY) : top_y(topY) {}

private:
    void removeImage();
    engine::Vec2 getMessagePosition(const engine::Vec2& point) const;

    engine::Vector<engine::ui::Scale9Sprite*> balloons;  // oldest first
    engine::Sprite* image = nullptr;                     // a child of the layer while shown
    MainGameScenarioModel scenario_model;
    float top_y;
    float balloon_bottom = 0;
    float scroll_distance = 0;
    bool first_balloon_placed = false;
    bool scrolling = false;
};
