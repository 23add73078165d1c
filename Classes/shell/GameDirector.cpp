#include "GameDirector.h"

#include "DataManipulationModel.h"
#include "MainGameModel.h"

GameDirector::GameDirector()
    : main_game_model(new MainGameModel()), data_manipulation_model(std::make_unique<DataManipulationModel>()) {}

// In reverse order of declaration.
GameDirector::~GameDirector() {
    data_manipulation_model.reset();
    main_game_model->release();
}
