#pragma once
// Owner of the models that keep the rules of the screens, for the whole run. Each model is
// made once, empty, and reused by every visit to its screen.
#include <memory>

#include "Singleton.h"

class CollectionModel;
class DataManipulationModel;
class MainGameModel;
class UnlockModel;

class GameDirector : public Singleton<GameDirector> {
public:
    GameDirector();
    ~GameDirector();

    // Non-owning pointers.
    MainGameModel* get_main_game_model() const { return main_game_model; }
    DataManipulationModel* get_data_manipulation_model() const { return data_manipulation_model.get(); }
    UnlockModel* get_unlock_model() const { return unlock_model.get(); }
    CollectionModel* get_collection_model() const { return collection_model.get(); }

private:
    MainGameModel* main_game_model;  // reference-counted (it is scheduled); the one reference is ours
    std::unique_ptr<DataManipulationModel> data_manipulation_model;
    std::unique_ptr<UnlockModel> unlock_model;
    std::unique_ptr<CollectionModel> collection_model;
};
