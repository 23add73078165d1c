/*
 * Fills a stage from its content row and then its save row, and writes won flags back.
 */
#include "Stages.h"

#include "StagesDao.h"
#include "StagesSaveDao.h"

Stages::Stages() = default;

Stages::Stages(const std::string& code) { init(code); }

Stages::~Stages() = default;

void Stages::init(const std::string& code) {
    // Set before the reads, since both DAOs receive only this object to look up.
    _code = code;
    StagesDao dao;
    dao.selectByCode(*this);
    StagesSaveDao saveDao;
    saveDao.selectByCode(*this);
}

bool Stages::markSucceeded(int32_t Stages::*flag) {
    // Already won needs no write. Otherwise a flag of 0 becomes 1 for save() to store, and returns
    // to 0 if that fails.
    if (this->*flag == 1) return true;
    const int32_t previous = this->*flag;
    this->*flag = 1;
    if (save()) return true;
    this->*flag = previous;
    return false;
}

bool Stages::successByConditionOne() { return markSucceeded(&Stages::_success_1); }

bool Stages::successByConditionTwo() { return markSucceeded(&Stages::_success_2); }

bool Stages::isAlreadySucceed() const { return _success_1 != 0 || _success_2 != 0; }

bool Stages::save() {
    StagesSaveDao dao;
    return dao.update(*this);
}
