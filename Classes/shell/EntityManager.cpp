#include "EntityManager.h"

#include "Girl.h"
#include "MeatsList.h"
#include "MensList.h"
#include "PlayerState.h"
#include "TimeManager.h"

EntityManager::EntityManager()
    : player_state(std::make_unique<PlayerState>()),
      time_manager(new TimeManager()),
      girl(std::make_unique<Girl>()),
      meats_list(std::make_unique<MeatsList>()),
      mens_list(std::make_unique<MensList>()) {}

// In reverse order of declaration: the lists and the girl, then the clock, then the player.
EntityManager::~EntityManager() {
    mens_list.reset();
    meats_list.reset();
    girl.reset();
    time_manager->release();
}

void EntityManager::init() {
    player_state->init();
    girl->load(player_state->get_girl_code());
    meats_list->init();
    mens_list->init();
}
