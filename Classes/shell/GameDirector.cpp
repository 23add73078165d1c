#include "GameDirector.h"

#include "CollectionModel.h"
#include "DataManipulationModel.h"
#include "MainGameModel.h"
#include "UnlockModel.h"

GameDirector::GameDirector()
    : main_game_model(new MainGameModel()), data_manipulation_model(std::make_unique<DataManipulationModel>()),
      unlock_model(std::make_unique<UnlockModel>()),
      collection_model(std::make_unique<CollectionModel>()) {}

// In reverse order of declaration.
GameDirector::~GameDirector() {
    collection_model.reset();
    unlock_model.reset();
    data_manipulation_model.reset();
    main_game_model->release();
}
