#include "GameDirector.h"

#include "DataManipulationModel.h"

// HOME_MODEL_SEAM: the home model joins as soon as its class is in the tree.
#if __has_include("MainGameModel.h")
#include "MainGameModel.h"
#define GAME_DIRECTOR_HAS_HOME_MODEL 1
#endif

GameDirector::GameDirector()
#ifdef GAME_DIRECTOR_HAS_HOME_MODEL
    : main_game_model(new MainGameModel()),
#else
    : main_game_model(nullptr),
#endif
      data_manipulation_model(std::make_unique<DataManipulationModel>()) {
}

// In reverse order of declaration.
GameDirector::~GameDirector() {
    data_manipulation_model.reset();
#ifdef GAME_DIRECTOR_HAS_HOME_MODEL
    main_game_model->release();
#endif
}
