/*
 * Reads progress rows first and then fills in their content by level, so loadStaticData needs the
 * lists that loadSaveData has filled.
 */
#include "ChallengeList.h"

#include "ChallengesDao.h"
#include "ChallengesSaveDao.h"

ChallengeList::ChallengeList() { init(); }

ChallengeList::~ChallengeList() = default;

void ChallengeList::init() {
    all_challenges.clear();
    enable_challenges.clear();
    loadSaveData();
    loadStaticData();
}

void ChallengeList::loadSaveData() {
    ChallengesSaveDao dao;
    all_challenges = dao.selectAll();
    // A second query builds separate objects: changing a challenge in one list does not show in
    // the other.
    enable_challenges = dao.selectByEnable(true);
}

void ChallengeList::loadStaticData() {
    ChallengesDao dao;
    dao.selectBySaveData(all_challenges);
    dao.selectBySaveData(enable_challenges);
}
