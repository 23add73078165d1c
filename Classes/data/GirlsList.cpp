/*
 * Fills the collection from the save table and then the content table, and answers which girls the
 * player can evolve into. Each question builds a state from the player's present abilities and
 * girl, then hands it to a content DAO; the collection plays no part in the answers.
 */
#include "GirlsList.h"

#include "EntityManager.h"
#include "GirlsDao.h"
#include "GirlsSaveDao.h"
#include "PlayerState.h"

GirlsList::GirlsList() = default;

GirlsList::~GirlsList() = default;

// The order matters: the first step replaces the whole list, and the second completes the girls
// found in it.
void GirlsList::init() {
    loadSaveData();
    loadStaticData();
}

void GirlsList::loadSaveData() {
    GirlsSaveDao dao;
    all_girls = dao.selectAll();
}

void GirlsList::loadStaticData() {
    GirlsDao dao;
    dao.selectBySaveData(all_girls);
}

// Built before the question's own connection opens: the girl reads both files herself.
EvolutionState GirlsList::makeEvolutionState(const GIRL_RANK& rank) {
    const PlayerState& player = *EntityManager::getInstance().get_player_state();
    // Loaded for her destinations alone; the abilities in the question are the player's.
    const Girl current(player.get_girl_code());
    return EvolutionState(player.get_vitality(), player.get_intelligence(), player.get_beauty(),
                          player.get_girl_code(), current.getEvolveDestinations(), rank);
}

std::vector<Girl> GirlsList::getSpecialEvolvableGirls() {
    const EvolutionState state = makeEvolutionState(GIRL_RANK::SPECIAL);
    GirlsDao dao;
    return dao.selectByParameter(state);
}

std::vector<Girl> GirlsList::getNormalEvolvableGirls() {
    const EvolutionState state = makeEvolutionState(GIRL_RANK::NORMAL);
    GirlsDao dao;
    return dao.selectByParameter(state);
}

bool GirlsList::isEvolvableGirlsExist() {
    const EvolutionState state = makeEvolutionState(GIRL_RANK::ANY);
    GirlsDao dao;
    return dao.countByParameter(state) > 0;
}

bool GirlsList::isSpecialEvolvableGirlsExist() {
    const EvolutionState state = makeEvolutionState(GIRL_RANK::SPECIAL);
    GirlsDao dao;
    return dao.countByParameter(state) > 0;
}
