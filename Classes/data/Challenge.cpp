/*
 * Joins a challenge's content and its progress in one object and writes the progress back on each
 * unlock or count change. The level is the key of both reads and of the update, so it must be set
 * before any of them. Setters alone change only memory.
 */
#include "Challenge.h"

#include "ChallengesDao.h"
#include "ChallengesSaveDao.h"
#include "StringUtils.h"

const std::vector<double> Challenge::SUCCESS_RATES = {0.5, 0.75, static_cast<double>(0.9f),
                                                      static_cast<double>(0.99f)};

Challenge::Challenge() = default;

Challenge::Challenge(const int32_t& level) : _level(level) { loadByLevel(); }

Challenge::~Challenge() = default;

void Challenge::loadByLevel() {
    ChallengesSaveDao saveDao;
    // Progress comes first; when it has no row, the constructor's level stays and still finds the
    // content row.
    saveDao.selectByLevel(*this, _level);
    ChallengesDao dao;
    dao.selectBySaveData(*this);
}

void Challenge::save() {
    ChallengesSaveDao dao;
    dao.update(*this);
}

void Challenge::unlock() {
    _enable = 1;
    save();
}

void Challenge::addSuccessCount(int32_t n) {
    _success_count += n;
    save();
}

void Challenge::addFailCount(int32_t n) {
    _fail_count += n;
    save();
}

double Challenge::getSuccessRate() const {
    // Two failures read entry 2, which is 0.9f; from four on the last entry holds. The checks
    // precede the cast because a negative count would become a huge index.
    if (_fail_count <= 0) return SUCCESS_RATES.front();
    if (_fail_count >= static_cast<int64_t>(SUCCESS_RATES.size())) return SUCCESS_RATES.back();
    return SUCCESS_RATES[static_cast<size_t>(_fail_count)];
}

std::string Challenge::getPriceString() const { return Qel::StringUtils::toString(_price) + "ptで解放できます"; }
