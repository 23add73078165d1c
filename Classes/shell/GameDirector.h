#pragma once
// Owner of the models that keep the rules of the screens, for the whole run. Each model is
// made once, empty, and reused by every visit to its screen.
#include <memory>

#include "Singleton.h"

class ChallengeModel;
class CollectionModel;
class DataManipulationModel;
class DecisiveBattleModel;
class MainGameModel;
class ScenarioModel;
class UnlockModel;

class GameDirector : public Singleton<GameDirector> {
public:
    GameDirector();
    ~GameDirector();

    // Non-owning pointers.
    MainGameModel* get_main_game_model() const { return main_game_model; }
    DataManipulationModel* get_data_manipulation_model() const { return data_manipulation_model.get(); }
    UnlockModel* get_unlock_model() const { return unlock_model.get(); }
    ChallengeModel* get_challenge_model() const { return challenge_model.get(); }
    DecisiveBattleModel* get_decisive_battle_model() const { return decisive_battle_model.get(); }
    CollectionModel* get_collection_model() const { return collection_model.get(); }
    ScenarioModel* get_scenario_model() const { return scenario_model.get(); }

private:
    MainGameModel* main_game_model;  // reference-counted (it is scheduled); the one reference is ours
    std::unique_ptr<DataManipulationModel> data_manipulation_model;
    std::unique_ptr<UnlockModel> unlock_model;
    std::unique_ptr<ChallengeModel> challenge_model;
    std::unique_ptr<DecisiveBattleModel> decisive_battle_model;
    std::unique_ptr<CollectionModel> collection_model;
    std::unique_ptr<ScenarioModel> scenario_model;
};
