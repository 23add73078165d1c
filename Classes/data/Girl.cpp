/*
 * Joins two database rows into one girl and turns her code into the file names of her pictures,
 * sprite frames and name plate. Loading fills in the progress first and the content second through
 * two DAOs, while saving writes only the progress half. The code is the key to both rows and a
 * part of the file names, so it must be right before any of them is asked for.
 */
#include "Girl.h"

#include <algorithm>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include "GirlsDao.h"
#include "GirlsSaveDao.h"
#include "ImageUtils.h"
#include "StringUtils.h"
#include "engine/FileUtils.h"

const std::string Girl::INITIAL_GIRL_CODE = "001";
const std::string Girl::FILENAME_HEAD = "chr_lady";
const std::string Girl::PLIST_DIR = "girls/";
const std::string Girl::SINGLE_DIR = "img/girl_single/";

// Sets only the code and reads nothing, so the evolution count stays 0 until load() runs.
Girl::Girl() : _code(INITIAL_GIRL_CODE) {}

Girl::Girl(const std::string& code) : _code(code) { load(code); }

Girl::~Girl() = default;

void Girl::load(const std::string& code) {
    GirlsSaveDao saveDao;
    saveDao.selectByCode(*this, code);
    GirlsDao dao;
    dao.selectByCode(*this, code);
}

void Girl::save() {
    GirlsSaveDao dao;
    dao.update(*this);
}

// The row receives this object's total, not an increment: a loaded 2 plus 1 writes 3, so the count
// must have been loaded before.
void Girl::addEvolutionCount(const int& n) {
    _evolution_count += n;
    save();
}

bool Girl::hasEvolved() const { return _evolution_count > 0; }

std::string Girl::getEvolutionCountText() const {
    return "進化した回数 : " + Qel::StringUtils::toString(static_cast<long long>(_evolution_count)) + "回";
}

std::string Girl::getFileName(ImageType type) const {
    return FILENAME_HEAD + _code + "_" + Qel::StringUtils::toString(static_cast<int>(type)) +
           Qel::ImageUtils::IMAGE_EXTENSION;
}

std::string Girl::getFileFullPath(ImageType type) const {
    return engine::FileUtils::getInstance()->fullPathForFilename(SINGLE_DIR + getFileName(type));
}

std::string Girl::getSpriteFrameFileName() const {
    return PLIST_DIR + FILENAME_HEAD + _code + Qel::ImageUtils::SPRITE_FRAME_EXTENSION;
}

void Girl::loadSpriteFrame() const { Qel::ImageUtils::loadSpriteFrames(getSpriteFrameFileName()); }

// With an empty code the file name would have no girl in it.
void Girl::removeSpriteFrame() {
    if (!_code.empty()) Qel::ImageUtils::removeSpriteFrames(getSpriteFrameFileName());
}

std::string Girl::getNamePlateFileName() const { return "p_ladyname" + _code + Qel::ImageUtils::IMAGE_EXTENSION; }

std::string Girl::getDescription() const {
    return Qel::StringUtils::replaceByNewline(_description, Qel::StringUtils::NEW_LINE_STR);
}

// "002_003" gives 002 and 003, and "_002__003" gives the same two.
std::vector<std::string> Girl::getEvolveDestinations() const {
    std::vector<std::string> codes;
    if (_evolve_destination.empty()) return codes;
    boost::algorithm::split(codes, _evolve_destination, boost::algorithm::is_any_of("_"),
                            boost::algorithm::token_compress_on);
    // A leading or trailing "_" leaves an empty piece, which names no girl.
    codes.erase(std::remove(codes.begin(), codes.end(), std::string()), codes.end());
    return codes;
}
