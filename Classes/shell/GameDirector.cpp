/*
 * Builds the screen models together and tears them down in a fixed order, so the pointers handed
 * out by the getters hold for as long as the director lives.
 */
#include "GameDirector.h"

#include "ChallengeModel.h"
#include "CollectionModel.h"
#include "DataManipulationModel.h"
#include "DecisiveBattleModel.h"
#include "MainGameModel.h"
#include "ScenarioModel.h"
#include "UnlockModel.h"

GameDirector::GameDirector()
    : main_game_model(new MainGameModel()),
      data_manipulation_model(std::make_unique<DataManipulationModel>()),
      unlock_model(std::make_unique<UnlockModel>()),
      challenge_model(std::make_unique<ChallengeModel>()),
      decisive_battle_model(std::make_unique<DecisiveBattleModel>()),
      collection_model(std::make_unique<CollectionModel>()),
      scenario_model(std::make_unique<ScenarioModel>()) {}

// In reverse order of declaration.
GameDirector::~GameDirector() {
    scenario_model.reset();
    collection_model.reset();
    decisive_battle_model.reset();
    challenge_model.reset();
    unlock_model.reset();
    data_manipulation_model.reset();
    // Reference-counted, so it is released rather than deleted; dropping our reference comes last
    // because the model was made first.
    main_game_model->release();
}
