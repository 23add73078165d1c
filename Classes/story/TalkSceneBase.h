#pragma once
// The scene half of a talk: a background, a top bar with the camera button, and a column of
// speech balloons that grows downward from the top bar and, once it reaches the bottom of the
// screen, scrolls upward so the newest item's bottom sits 30 points above the screen's.
//
// The talk advances on a touch's beginning anywhere no button takes: the subclass's
// displayTouchEvent asks its model. The model answers with "notice_talk_next_message"; the
// line is laid out hidden and shown by scrollFinish, at once or after the scroll, which frees
// the model for the next tap.
//
// A line that lays nothing (an effect outside 0 to 3, a balloon or stamp picture missing
// from the sheets) is logged and reported as shown at once, with a null node, so the talk
// goes on with the next tap.
#include <cstdint>
#include <functional>
#include <string>

#include "Scenario.h"
#include "ZOrderManager.h"
#include "engine/Layer.h"

namespace engine {
class Event;
class Frame;
class EventCustom;
class Sprite;
class Touch;
}  // namespace engine

class AutostretchLabel;
class TalkModelBase;

class TalkSceneBase : public engine::Layer {
public:
    inline static const std::string BG_FILE = "bg_007.png";
    inline static const std::string TOP_BAR_FRAME = "p_talk1.png";
    static constexpr float BALLOON_GAP = 20;
    static constexpr float SCROLL_THRESHOLD = 30;
    static constexpr float SCROLL_DURATION = 0.4f;
    static constexpr uint8_t FULL_SCREEN_OPACITY = 180;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    virtual void preloadSounds();
    virtual void unloadSounds();
    virtual void initBalloonBottom(const float& height);
    virtual void nextBalloonBottom(const float& height);
    virtual void addUI();
    virtual void addTopBar();
    virtual void addTouchEvent();
    virtual bool displayTouchEvent(engine::Touch* touch, engine::Event* event) = 0;
    virtual void addEventListner();
    virtual void removeEventListner();
    virtual void showNextMessage(engine::EventCustom* event);
    virtual void scenarioEnd(engine::EventCustom* event) = 0;
    virtual void selectTarget(Scenario& line);
    virtual void addIcon(engine::Node* node, Scenario& line);
    virtual void addSnsButtonBar(Scenario& line, engine::Node* balloon);
    virtual void showText(Scenario& line);
    virtual void showImage(Scenario& line);
    virtual void addFullScreenImage(Scenario line);
    virtual void showStamp(Scenario& line);
    virtual void scrollTextLayer(engine::Node* node);
    virtual float getMoveY(const float& height);
    // Shows the node (null for a line that laid nothing) and frees the model.
    virtual void scrollFinish(engine::Node* node) = 0;

    engine::Vec2 getMessagePosition(const engine::Vec2& point) const;

    engine::Layer* getTextLayer() const { return text_layer; }
    engine::Sprite* getTopBar() const { return top_bar; }
    float getBalloonBottom() const { return balloon_bottom; }
    bool isBalloonStarted() const { return balloon_started; }

protected:
    TalkSceneBase() = default;

    // What every talk scene does with its own model: lay out its next line; show a laid
    // item and free the model.
    void showNextLineOf(TalkModelBase* model);
    static void finishShowing(engine::Node* node, TalkModelBase* model);
    // The screen's title, black, at the centre of the top bar (null when it cannot be made).
    AutostretchLabel* addTopBarTitle(const std::string& text);
    // An editor animation hanging from the layer's top centre at the modal depth, played once
    // (StoryAnimation: a missing file runs the last-frame step on the next frame).
    engine::Node* playHangingAnimation(const std::string& stem, const std::function<void()>& lastFrame,
                                       int tag = engine::Node::INVALID_TAG,
                                       const std::function<void(engine::Frame*)>& frameEvent = nullptr);
    // The frame events of a win or lose animation: the first sound at "effect_start", the
    // result sound (cutting the first short) at "effect_result".
    static std::function<void(engine::Frame*)> resultSounds(const std::string& startEffect,
                                                            const std::string& resultEffect);

    ZOrderManager zorder_manager;
    engine::Layer* text_layer = nullptr;
    engine::Sprite* top_bar = nullptr;
    float balloon_bottom = 0;
    bool balloon_started = false;

private:
    // Moves the column's bottom for a new item and puts the item, hidden and with its icon,
    // into the column. False (the line reported shown) when there is no item to lay.
    bool layItem(engine::Node* item, Scenario& line);
};
