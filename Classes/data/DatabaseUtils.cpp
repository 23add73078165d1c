#include "DatabaseUtils.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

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

const char* const DatabaseUtils::SAVE_DATA_TABLES[7] = {"player_state", "girls",      "meats",         "mens",
                                                        "stages",       "challenges", "deployed_meats"};

namespace {

// The files SQLite may keep beside a database.
const char* const COMPANIONS[] = {"-journal", "-wal", "-shm"};

// The columns of each save table, lower-cased (SQLite's names ignore ASCII case); a table
// the file lacks has none.
using TableColumns = std::vector<std::set<std::string>>;

TableColumns readColumns(SQLite::Database& db) {
    TableColumns columns;
    for (const char* table : DatabaseUtils::SAVE_DATA_TABLES) {
        columns.emplace_back();
        SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
        while (info.executeStep()) {
            std::string name = info.getColumn(1).getString();
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            columns.back().insert(name);
        }
    }
    return columns;
}

// The shipped save database's columns, or none when it cannot be read (nothing to compare).
TableColumns shippedColumns() {
    try {
        SQLite::Database shipped(DatabaseUtils::getResourcesSaveDataPath(), SQLite::OPEN_READONLY, 0,
                                 std::string());
        return readColumns(shipped);
    } catch (const SQLite::Exception&) {
        return {};
    }
}

DatabaseUtils::SaveDataState checkDatabase(const std::string& path, const TableColumns& shipped, std::string& found) {
    using State = DatabaseUtils::SaveDataState;
    try {
        // Read-write, as the game opens it, so that a journal left by a crash is rolled back
        // rather than taken for damage.
        SQLite::Database db(path, SQLite::OPEN_READWRITE, 0, std::string());
        SQLite::Statement check(db, "PRAGMA quick_check");
        if (!check.executeStep() || check.getColumn(0).getString() != "ok") {
            found = "quick_check: " + (check.hasRow() ? check.getColumn(0).getString() : std::string("no answer"));
            return State::DAMAGED;
        }
        SQLite::Statement table(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        for (const char* name : DatabaseUtils::SAVE_DATA_TABLES) {
            table.reset();
            table.bind(1, name);
            table.executeStep();
            if (table.getColumn(0).getInt() == 0) found += (found.empty() ? "missing tables: " : ", ") + std::string(name);
        }
        // A page-perfect file may still have lost or renamed a column the game reads: every
        // shipped column must be there (a later version may add some).
        if (found.empty() && !shipped.empty()) {
            const TableColumns own = readColumns(db);
            for (size_t t = 0; t < own.size(); ++t) {
                for (const std::string& column : shipped[t]) {
                    if (own[t].count(column)) continue;
                    found += (found.empty() ? "missing columns: " : ", ") +
                             std::string(DatabaseUtils::SAVE_DATA_TABLES[t]) + "." + column;
                }
            }
        }
        return found.empty() ? State::SOUND : State::DAMAGED;
    } catch (const SQLite::Exception& e) {
        found = e.what();
        const int code = e.getErrorCode() & 0xff;
        // Only a file that is not a database or has damaged pages is damaged; a locked or
        // unreadable file may be sound, and is never set aside on a guess.
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? State::DAMAGED : State::UNCHECKED;
    }
}

}  // namespace

DatabaseUtils::SaveDataState DatabaseUtils::checkMovedSaveData(std::string* reason) {
    const std::string path = getMovedSaveDataPath();
    std::error_code error;
    bool companions = false;
    for (const char* companion : COMPANIONS) companions = companions || std::filesystem::exists(path + companion, error);
    const TableColumns shipped = shippedColumns();
    std::string found;
    SaveDataState state;
    if (!companions) {
        // Reading changes nothing in a file without a journal.
        state = checkDatabase(path, shipped, found);
    } else {
        // A journal is played back (or dropped) by the first read: the check reads copies, so
        // that a damaged file is kept exactly as it was found.
        const std::string copy = path + ".check";
        bool copied = std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
        for (const char* companion : COMPANIONS) {
            std::filesystem::remove(copy + companion, error);
            if (copied && std::filesystem::exists(path + companion, error)) {
                copied = std::filesystem::copy_file(path + companion, copy + companion, error);
            }
        }
        if (copied) {
            state = checkDatabase(copy, shipped, found);
        } else {
            state = SaveDataState::UNCHECKED;
            found = "no room to check a copy: " + error.message();
        }
        std::filesystem::remove(copy, error);
        for (const char* companion : COMPANIONS) std::filesystem::remove(copy + companion, error);
    }
    if (reason) *reason = found.empty() ? "ok" : found;
    return state;
}

std::string DatabaseUtils::setAsideMovedSaveData() {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = getMovedSaveDataPath();
    for (int n = 1; n < 1000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        bool taken = files->isFileExist(target);
        for (const char* companion : COMPANIONS) taken = taken || files->isFileExist(target + companion);
        if (taken) continue;
        // A journal left beside the new file would be played back into it: it goes first,
        // with the file it belongs to.
        for (const char* companion : COMPANIONS) {
            if (files->isFileExist(path + companion) &&
                std::rename((path + companion).c_str(), (target + companion).c_str()) != 0) {
                return "";
            }
        }
        return std::rename(path.c_str(), target.c_str()) == 0 ? target : "";
    }
    return "";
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
