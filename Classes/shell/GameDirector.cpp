#include "GameDirector.h"

#include "DataManipulationModel.h"
#include "MainGameModel.h"
#include "UnlockModel.h"

GameDirector::GameDirector()
    : main_game_model(new MainGameModel()), data_manipulation_model(std::make_unique<DataManipulationModel>()),
      unlock_model(std::make_unique<UnlockModel>()) {}

// In reverse order of declaration.
GameDirector::~GameDirector() {
    unlock_model.reset();
    data_manipulation_model.reset();
    main_game_model->release();
}
