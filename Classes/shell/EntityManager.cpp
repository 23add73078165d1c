#include "EntityManager.h"

#include "Girl.h"
#include "MeatsList.h"
#include "MensList.h"
#include "PlayerState.h"

EntityManager::EntityManager()
    : player_state(std::make_unique<PlayerState>()),
      girl(std::make_unique<Girl>()),
      meats_list(std::make_unique<MeatsList>()),
      mens_list(std::make_unique<MensList>()) {}

// Members go in reverse order of declaration.
EntityManager::~EntityManager() = default;

void EntityManager::init() {
    player_state->init();
    girl->load(player_state->get_girl_code());
    meats_list->init();
    mens_list->init();
}
