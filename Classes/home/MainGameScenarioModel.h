#pragma once
// The state machine of the home screen's opening script: which script to play, the forward
// cursor over its lines, and the taps that may advance it. It also sends the tutorial
// highlight events at the fixed lines of the tutorial scripts.
#include <string>

#include "ScenariosList.h"

class MainGameScenarioModel {
public:
    inline static const std::string NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE = "notice_main_game_scenario_next_message";
    inline static const std::string NOTICE_MAIN_GAME_SCENARIO_END = "notice_main_game_scenario_end";
    inline static const std::string NOTICE_MAIN_GAME_START = "notice_main_game_start";
    inline static const std::string NOTICE_TUTORIAL_HIGHLIGHT_DISABLE = "notice_tutorial_highlight_disable";
    inline static const std::string NOTICE_TUTORIAL_HIGHLIGHT_POWER = "notice_tutorial_highlight_power";
    inline static const std::string NOTICE_TUTORIAL_HIGHLIGHT_CALL_BUTTON = "notice_tutorial_highlight_call_button";
    inline static const std::string NOTICE_TUTORIAL_HIGHLIGHT_UNLOCK = "notice_tutorial_highlight_unlock";
    inline static const std::string NOTICE_TUTORIAL_GRAYOUT_SCENARIOS = "notice_tutorial_grayout_scenarios";
    inline static const std::string NOTICE_TUTORIAL_HIGHLIGHT_GRILL_CHANGE = "notice_tutorial_highlight_grill_change";
    // Nothing sends it: the home screen highlights its journey button by a direct call.
    inline static const std::string NOTICE_TUTORIAL_HIGHLIGHT_JOURNEY = "notice_tutorial_highlight_journey";

    inline static const std::string KEY_PART_START = "_start";
    inline static const std::string KEY_PART_2ND = "_2nd";
    inline static const std::string KEY_PART_GRILL = "_grill";
    inline static const std::string TUTORIAL_KEY_FIRST = "001_start";
    inline static const std::string TUTORIAL_KEY_SECOND = "002_start";

    MainGameScenarioModel() = default;
    virtual ~MainGameScenarioModel() = default;

    // Picks the script for the player's stage and loads its lines.
    virtual void init();
    virtual Scenario getNextScenario();
    // One tap: ignored before start(), once blocked and while a line is being shown.
    virtual void touchDisplay();
    // The layer has shown the line: taps are accepted again.
    virtual void finishOutputScreen();
    virtual void scenarioEnd();
    virtual bool isTutorialScenario();
    virtual void dispatchTutorialEvent();
    virtual void startUnlockTutorial();
    void start() { started = true; }

    const std::string& get_scenario_key() const { return scenario_key; }
    bool isBlocked() const { return blocked; }
    bool isOutputting() const { return outputting; }

private:
    ScenariosList scenarios;
    std::string scenario_key;
    bool started = false;
    bool blocked = false;
    bool outputting = false;
};
