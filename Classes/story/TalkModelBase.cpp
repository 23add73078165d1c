/*
 * Turns taps into notices on the engine's event dispatcher and keeps the script's reading
 * position. A tap raises doing_output and sends either the next-line or the end notice; the flag
 * drops when finishOutputScreen is called, and until then taps do nothing.
 */
#include "TalkModelBase.h"

#include "EntityManager.h"
#include "Men.h"
#include "PlayerState.h"
#include "Stages.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"

TalkModelBase::TalkModelBase() = default;
TalkModelBase::~TalkModelBase() = default;

void TalkModelBase::init() {
    doing_output = false;
    doing_replacement = false;
}

Scenario TalkModelBase::getNextScenario() { return scenarios_list.getScenarioByAutoIncrementIndex(); }

std::string TalkModelBase::getMenImagePath() {
    const Stages stage(EntityManager::getInstance().get_player_state()->get_current_stage());
    return Men(stage.get_mens_code()).getFileName();
}

void TalkModelBase::touchDisplay() {
    if (doing_output) return;
    // Raised before the dispatch, because a listener may lay the line and call finishOutputScreen
    // during it; raised afterwards, the flag would stay up and block further taps.
    doing_output = true;
    if (scenarios_list.isScenarioEnd()) {
        // Nothing on this path lowers doing_output, so taps after the end stay ignored.
        scenarioEnd();
    } else {
        dispatch(NOTICE_TALK_NEXT_MESSAGE);
    }
}

void TalkModelBase::finishOutputScreen() { doing_output = false; }

void TalkModelBase::scenarioEnd() {
    if (get_doing_replacement()) return;
    set_doing_replacement(true);
    dispatch(NOTICE_TALK_END);
}

void TalkModelBase::dispatch(const std::string& eventName) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eventName);
}

void TalkModelBase::touchDisplayWhileTalking(int state, const char* owner) {
    switch (state) {
        case 1:
        case 3:
            // The qualified name avoids the virtual call: an override of touchDisplay that uses
            // this helper would otherwise call itself without end.
            TalkModelBase::touchDisplay();
            break;
        case 0:
        case 2:
        case 4:
            break;
        default:
            engine::log("[%s::touchDisplay()] unkown case!", owner);
            break;
    }
}
