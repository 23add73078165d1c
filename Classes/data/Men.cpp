/*
 * Loads a man from his progress row and then his content row, builds picture names from his code,
 * and writes his battle counts back.
 */
#include "Men.h"

#include "ImageUtils.h"
#include "MensDao.h"
#include "MensSaveDao.h"
#include "StringUtils.h"
#include "engine/FileUtils.h"

const std::string Men::FILENAME_HEAD = "chr_boy";
const std::string Men::SINGLE_DIR = "img/mens/";

Men::Men() = default;

Men::Men(const std::string& code) : _code(code) { loadByCode(); }

Men::~Men() = default;

void Men::loadByCode() {
    MensSaveDao saveDao;
    saveDao.selectByCode(*this, _code);
    MensDao dao;
    dao.selectBySaveData(*this);
}

std::string Men::getFileName() const { return FILENAME_HEAD + _code + "_1" + Qel::ImageUtils::IMAGE_EXTENSION; }

std::string Men::getFileFullPath() const {
    return engine::FileUtils::getInstance()->fullPathForFilename(SINGLE_DIR + getFileName());
}

std::string Men::getIconFileName() const { return "p_talkIcon_boy" + _code + Qel::ImageUtils::IMAGE_EXTENSION; }

bool Men::hasSuccessed() const { return _success_count > 0; }

bool Men::hasFailed() const { return _fail_count > 0; }

// Each call is one database write. n is not checked, so a negative value would lower the count.
void Men::addSuccessCount(int32_t n) {
    _success_count += n;
    save();
}

void Men::addFailCount(int32_t n) {
    _fail_count += n;
    save();
}

// Converts the NEW_LINE_STR marks on each call; the stored text stays unchanged.
std::string Men::getDescription() const {
    return Qel::StringUtils::replaceByNewline(_description, Qel::StringUtils::NEW_LINE_STR);
}

// Only the two counts are written; name, job and description are left out of the update.
void Men::save() {
    MensSaveDao dao;
    dao.update(*this);
}
