#pragma once
// One talk of the current stage read again: a dark modal layer with a scroll view in which
// the talk's lines stand as speech balloons, the first line at the top, and a close button.
// Everything is laid when the layer is made, without sounds, share bars or full-screen views.
#include "Scenario.h"
#include "engine/Layer.h"

class ScenariosList;

class TalkHistoryLayer : public engine::LayerColor {
public:
    // 0 the stage's story, 1 its opening, 2 its battle followed by the lost battle's talk.
    using ScenarioType = int;
    static constexpr ScenarioType STORY = 0;
    static constexpr ScenarioType OPENING = 1;
    static constexpr ScenarioType BATTLE = 2;
    static constexpr int SCROLL_VIEW_TAG = 0;
    static constexpr uint8_t OPACITY = 172;
    static constexpr float LINE_GAP = 20;

    static TalkHistoryLayer* create(ScenarioType type);

    bool init() override;

    void addScrollView();
    float getScrollViewHeight() const;
    void addCloseButton();
    void dispositionMessages();
    void dispositionMessages(ScenariosList& list);
    void dispositionMessage(Scenario& line);
    void showText(Scenario& line);
    void showImage(Scenario& line);
    void addIcon(engine::Node* node, Scenario& line);

    ScenarioType get_scenario_type() const { return scenario_type; }
    float get_total_height() const { return total_height; }

protected:
    explicit TalkHistoryLayer(ScenarioType type) : scenario_type(type) {}

private:
    // Puts a laid balloon into the content at the current height and raises the height.
    void placeBalloon(engine::Node* balloon, Scenario& line);

    ScenarioType scenario_type;
    float total_height = 0;
};
