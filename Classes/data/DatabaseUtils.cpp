#include "DatabaseUtils.h"

#include "FileUtils.h"
#include "PlayerStateSaveDao.h"
#include "engine/FileUtils.h"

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

bool DatabaseUtils::initDatabases() {
    if (!isExistMovedResourcesSaveData() &&
        !FileUtils::moveFile(getResourcesSaveDataPath(), getMovedSaveDataPath())) {
        return false;
    }
    return FileUtils::moveFile(getResourcesStaticDataPath(), getMovedStaticDataPath());
}

bool DatabaseUtils::isExistPlayerStateSaveData() {
    PlayerStateSaveDao dao;
    return dao.isExistRecord();
}

std::string DatabaseUtils::generatePlaceHolder(const unsigned long& count) {
    std::string marks;
    for (unsigned long i = 0; i < count; ++i) {
        if (i > 0) marks += ',';
        marks += '?';
    }
    return marks;
}

}  // namespace Qel
