/*
 * Chooses the opening script from the player's stage and tutorial flags and turns taps into
 * events. init loads the script, start opens it to taps, and each accepted tap sets the output
 * flag, which finishOutputScreen has to clear before another tap counts. In the tutorial scripts
 * the highlight event goes out before the line's own event.
 */
#include "MainGameScenarioModel.h"

#include "EntityManager.h"
#include "PlayerState.h"
#include "Stages.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace {

const std::string STAGE_SECOND = "002";
const std::string TUTORIAL_KEY_GRILL = "002_start_grill";

void dispatch(const std::string& name) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
}

}  // namespace

void MainGameScenarioModel::init() {
    started = false;
    blocked = false;
    outputting = false;
    PlayerState* player = EntityManager::getInstance().get_player_state();
    const std::string stage = player->get_current_stage();
    scenario_key = stage + KEY_PART_START;
    if (stage == STAGE_SECOND) {
        if (Stages(stage).isAlreadySucceed()) {
            // Gives "002_start_2nd" for a stage already won.
            scenario_key += KEY_PART_2ND;
        } else if (player->get_tutorial_unlock_done() != 0 && player->get_tutorial_grill_done() == 0) {
            scenario_key += KEY_PART_GRILL;
            // Marked done on loading, so the next init no longer picks this script.
            player->doneGrillTutorial();
        }
    }
    scenarios.load(scenario_key);
}

Scenario MainGameScenarioModel::getNextScenario() { return scenarios.getScenarioByAutoIncrementIndex(); }

void MainGameScenarioModel::touchDisplay() {
    if (!started || blocked || outputting) return;
    // Set before any event goes out: the listener runs inside the dispatch and may already clear
    // it there.
    outputting = true;
    if (scenarios.isScenarioEnd()) {
        // The output flag stays on: nothing after the end reacts to a tap.
        scenarioEnd();
        return;
    }
    if (isTutorialScenario()) {
        dispatchTutorialEvent();
        startUnlockTutorial();
    }
    dispatch(NOTICE_MAIN_GAME_SCENARIO_NEXT_MESSAGE);
}

void MainGameScenarioModel::finishOutputScreen() { outputting = false; }

void MainGameScenarioModel::scenarioEnd() { dispatch(NOTICE_MAIN_GAME_SCENARIO_END); }

bool MainGameScenarioModel::isTutorialScenario() {
    return scenario_key == TUTORIAL_KEY_FIRST || scenario_key == TUTORIAL_KEY_SECOND ||
           scenario_key == TUTORIAL_KEY_GRILL;
}

// Looks at the line about to be shown. A line with no highlight of its own falls through to the
// disable event, which ends the previous line's highlight.
void MainGameScenarioModel::dispatchTutorialEvent() {
    const int32_t sequence = scenarios.getScenario().get_sequence();
    if (scenario_key == TUTORIAL_KEY_FIRST) {
        if (sequence == 8 || sequence == 9) return dispatch(NOTICE_TUTORIAL_HIGHLIGHT_POWER);
        if (sequence == 11) return dispatch(NOTICE_TUTORIAL_HIGHLIGHT_CALL_BUTTON);
    } else if (scenario_key == TUTORIAL_KEY_SECOND) {
        if (sequence == 4) {
            dispatch(NOTICE_TUTORIAL_HIGHLIGHT_UNLOCK);
            return dispatch(NOTICE_TUTORIAL_GRAYOUT_SCENARIOS);
        }
    } else if (scenario_key == TUTORIAL_KEY_GRILL) {
        if (sequence == 2) return dispatch(NOTICE_TUTORIAL_HIGHLIGHT_GRILL_CHANGE);
    }
    dispatch(NOTICE_TUTORIAL_HIGHLIGHT_DISABLE);
}

void MainGameScenarioModel::startUnlockTutorial() {
    PlayerState* player = EntityManager::getInstance().get_player_state();
    if (player->get_tutorial_unlock_done() == 0 && scenario_key == TUTORIAL_KEY_SECOND &&
        scenarios.getScenario().get_sequence() == 4) {
        // The current line is still shown, but later taps are ignored until the next init.
        blocked = true;
    }
}
