/*
 * Reads the progress rows first, because loadStaticData() pairs content by the codes they bring.
 */
#include "MensList.h"

#include "MensDao.h"
#include "MensSaveDao.h"

MensList::MensList() = default;

MensList::~MensList() = default;

void MensList::init() {
    loadSaveData();
    loadStaticData();
}

void MensList::loadSaveData() {
    MensSaveDao dao;
    all_mens = dao.selectAll();
}

void MensList::loadStaticData() {
    MensDao dao;
    dao.selectBySaveData(all_mens);
}
