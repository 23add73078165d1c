/*
 * Loads the script and the stage data under one code, the player's current stage, so the lines and
 * the title belong together.
 */
#include "ScenarioModel.h"

#include "EntityManager.h"
#include "PlayerState.h"

ScenarioModel::ScenarioModel() = default;
ScenarioModel::~ScenarioModel() = default;

void ScenarioModel::init() {
    TalkModelBase::init();
    const std::string code = EntityManager::getInstance().get_player_state()->get_current_stage();
    scenarios_list.load(code);
    stage.init(code);
}

std::string ScenarioModel::getStageTitlte() const { return stage.get_name(); }
