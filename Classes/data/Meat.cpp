/*
 * Loads a meat kind from its two rows, saves its progress and works out its gains. Loading starts
 * from a code or from a category and rank; unlocking and counting change the object first and then
 * save it. The cook state picks a factor that multiplies the stored gains anew on each call, so
 * the fields themselves keep their raw values.
 */
#include "Meat.h"

#include "DebugParam.h"
#include "ImageUtils.h"
#include "MeatsDao.h"
#include "MeatsSaveDao.h"
#include "StringUtils.h"

const std::string Meat::FILENAME_HEAD = "niku_";
const std::string Meat::FILENAME_UNLOCK = "unlock";
const std::string Meat::FILENUM_UNLOCK = "_2";
const double Meat::EFFICIENCY_BASE = 1.0;
const double Meat::EFFICIENCY_ROASTED = 1.0;

Meat::Meat() = default;

Meat::Meat(const std::string& code) : _code(code) { loadByCode(); }

Meat::Meat(const std::string& category, const int32_t& rank) : _category(category), _rank(rank) {
    loadByCategoryAndRank();
}

Meat::~Meat() = default;

void Meat::loadByCode() {
    MeatsSaveDao saveDao;
    saveDao.selectByCode(*this, _code);
    MeatsDao dao;
    dao.selectBySaveData(*this);
}

// Content comes first here, as the save lookup needs the code and a meat built from category and
// rank starts without one.
void Meat::loadByCategoryAndRank() {
    MeatsDao dao;
    dao.selectByCategoryAndRank(*this);
    MeatsSaveDao saveDao;
    saveDao.selectByCode(*this, _code);
}

void Meat::reload() { loadByCode(); }

void Meat::unlock() {
    _enable = 1;
    save();
}

void Meat::addPreyCount(int32_t n) {
    _prey_count += n;
    save();
}

void Meat::save() {
    MeatsSaveDao dao;
    dao.update(*this);
}

// Burnt counts as 1.0 here, just like raw; the minus sign is left to getEfficiencyAll.
double Meat::baseEfficiency() const {
    double e = EFFICIENCY_BASE;
    if (_cook_state == 1) e += EFFICIENCY_ROASTED;
    return e;
}

int64_t Meat::getEfficiencyAll() const {
    double e = baseEfficiency();
    if (_cook_state == 2) e = -e;
    if (DebugParam::MEAT_PARAM_CORRECT != 1) e *= static_cast<double>(DebugParam::MEAT_PARAM_CORRECT);
    // The cast drops any fraction the correction brings in, toward zero.
    return static_cast<int64_t>(e);
}

int64_t Meat::getEfficiencyByWomenPower() const {
    double e = baseEfficiency();
    if (DebugParam::MEAT_PARAM_CORRECT != 1) e *= static_cast<double>(DebugParam::MEAT_PARAM_CORRECT);
    return static_cast<int64_t>(e);
}

// While the correction is 1, a vitality of 30 gives 30 raw, 60 roasted and -30 burnt.
int64_t Meat::getCorrectedVitality() const { return _vitality * getEfficiencyAll(); }
int64_t Meat::getCorrectedIntelligence() const { return _intelligence * getEfficiencyAll(); }
int64_t Meat::getCorrectedBeauty() const { return _beauty * getEfficiencyAll(); }
// With the same correction a power of 10 gives 10 raw, 20 roasted and still 10 burnt.
int64_t Meat::getCorrectedPower() const { return _power * getEfficiencyByWomenPower(); }

std::string Meat::getObjectFileName() const { return FILENAME_HEAD + _code + Qel::ImageUtils::IMAGE_EXTENSION; }

std::string Meat::getUnlockFileName() const {
    return FILENAME_HEAD + FILENAME_UNLOCK + _code + FILENUM_UNLOCK + Qel::ImageUtils::IMAGE_EXTENSION;
}

std::string Meat::getName() const { return "「" + _name + "」"; }

std::string Meat::getDescription() const {
    return Qel::StringUtils::replaceByNewline(_description, Qel::StringUtils::NEW_LINE_STR);
}

std::string Meat::getPriceString() const { return Qel::StringUtils::toString(_price) + "ptで解放できます"; }

std::string Meat::getPreyCountString() const {
    return "今まで食べた数 : " + Qel::StringUtils::toString(static_cast<long long>(_prey_count));
}
