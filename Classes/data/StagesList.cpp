/*
 * Builds the stage vector from the save rows first, then has the content columns filled into those
 * same elements, so the order matters.
 */
#include "StagesList.h"

#include "StagesDao.h"
#include "StagesSaveDao.h"

StagesList::StagesList() = default;

StagesList::~StagesList() = default;

void StagesList::init() {
    loadSaveData();
    loadStaticData();
}

void StagesList::loadSaveData() {
    StagesSaveDao dao;
    all_stages = dao.selectAll();
}

void StagesList::loadStaticData() {
    StagesDao dao;
    dao.selectBySaveData(all_stages);
}
