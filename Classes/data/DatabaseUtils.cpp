/*
 * Works out where the two databases lie and puts them in the writable directory at start-up. The
 * save database is placed only when none is there, while the content database is placed at every
 * start. Checking and setting aside a save are handed to SaveDataCheck and SaveDataMend with the
 * writable path.
 */
#include "DatabaseUtils.h"

#include <filesystem>
#include <system_error>

#include "FileUtils.h"
#include "PlayerStateSaveDao.h"
#include "SaveDataMend.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace Qel {

const std::string DatabaseUtils::SAVE_DATA_FILENAME = "save_data.sqlite";
const std::string DatabaseUtils::STATIC_DATA_FILENAME = "static_data.sqlite";

std::string DatabaseUtils::getResourcesSaveDataPath() {
    return engine::FileUtils::getInstance()->fullPathForFilename(SAVE_DATA_FILENAME);
}

std::string DatabaseUtils::getResourcesStaticDataPath() {
    return engine::FileUtils::getInstance()->fullPathForFilename(STATIC_DATA_FILENAME);
}

std::string DatabaseUtils::getMovedSaveDataPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + SAVE_DATA_FILENAME;
}

std::string DatabaseUtils::getMovedStaticDataPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + STATIC_DATA_FILENAME;
}

bool DatabaseUtils::isExistMovedResourcesSaveData() {
    return engine::FileUtils::getInstance()->isFileExist(getMovedSaveDataPath());
}

namespace {

// The content database always comes from the package: a folder in its place, which no copy
// could replace, is moved aside, and the start goes on.
void clearContentPlace() {
    const std::string path = DatabaseUtils::getMovedStaticDataPath();
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder does not count as one. With the
    // error code given, a path that is missing or cannot be examined does not throw and simply
    // ends here.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) return;
    const std::string kept = SaveDataMend::moveAside(path);
    // An empty path from moveAside means failure; it is only logged, and the copy that follows
    // decides whether the start succeeds.
    const std::string outcome = kept.empty() ? "it could not be moved aside" : "kept as " + kept;
    engine::log("[DatabaseUtils::initDatabases()] a folder in the place of %s: %s", path.c_str(), outcome.c_str());
}

}  // namespace

bool DatabaseUtils::initDatabases() {
    // The existence test comes first and short-circuits, so a player's existing save is never
    // overwritten. If this copy fails, the content database is left untouched.
    if (!isExistMovedResourcesSaveData() &&
        !FileUtils::moveFile(getResourcesSaveDataPath(), getMovedSaveDataPath())) {
        return false;
    }
    // Must run before the copy, which cannot replace a folder.
    clearContentPlace();
    return FileUtils::moveFile(getResourcesStaticDataPath(), getMovedStaticDataPath());
}

const char* const DatabaseUtils::SAVE_DATA_TABLES[7] = {"player_state", "girls",      "meats",         "mens",
                                                        "stages",       "challenges", "deployed_meats"};

DatabaseUtils::SaveDataState DatabaseUtils::checkMovedSaveData(std::string* reason) {
    std::string found;
    const SaveDataState state = SaveDataCheck::check(getMovedSaveDataPath(), found);
    // The caller may pass null, so the text is collected in a local first.
    if (reason) *reason = found;
    return state;
}

std::string DatabaseUtils::setAsideMovedSaveData() { return SaveDataMend::moveAside(getMovedSaveDataPath()); }

bool DatabaseUtils::isExistPlayerStateSaveData() {
    PlayerStateSaveDao dao;
    return dao.isExistRecord();
}

// For a count of 0 a caller's "IN ()" holds nothing, which SQLite accepts and which matches no
// row.
std::string DatabaseUtils::generatePlaceHolder(const unsigned long& count) {
    std::string marks;
    for (unsigned long i = 0; i < count; ++i) {
        // The comma goes before every mark but the first, so none trails: for 2, "?" then "?,?".
        if (i > 0) marks += ',';
        marks += '?';
    }
    return marks;
}

}  // namespace Qel
