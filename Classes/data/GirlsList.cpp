#include "GirlsList.h"

#include "EntityManager.h"
#include "GirlsDao.h"
#include "GirlsSaveDao.h"
#include "PlayerState.h"

GirlsList::GirlsList() = default;

GirlsList::~GirlsList() = default;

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

EvolutionState GirlsList::makeEvolutionState(const GIRL_RANK& rank) {
    const PlayerState& player = *EntityManager::getInstance().get_player_state();
    const Girl current(player.get_girl_code());
    return EvolutionState(player.get_vitality(), player.get_intelligence(), player.get_beauty(),
                          player.get_girl_code(), current.getEvolveDestinations(), rank);
}

std::vector<Girl> GirlsList::getSpecialEvolvableGirls() {
    GirlsDao dao;
    return dao.selectByParameter(makeEvolutionState(GIRL_RANK::SPECIAL));
}

std::vector<Girl> GirlsList::getNormalEvolvableGirls() {
    GirlsDao dao;
    return dao.selectByParameter(makeEvolutionState(GIRL_RANK::NORMAL));
}

bool GirlsList::isEvolvableGirlsExist() {
    GirlsDao dao;
    return dao.countByParameter(makeEvolutionState(GIRL_RANK::ANY)) > 0;
}

bool GirlsList::isSpecialEvolvableGirlsExist() {
    GirlsDao dao;
    return dao.countByParameter(makeEvolutionState(GIRL_RANK::SPECIAL)) > 0;
}
