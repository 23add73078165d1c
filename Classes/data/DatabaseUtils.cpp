#include "DatabaseUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <regex>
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

using State = DatabaseUtils::SaveDataState;

// The files SQLite may keep beside a database.
const char* const COMPANIONS[] = {"-journal", "-wal", "-shm"};

// The save tables shipped with one progress row per content item, and their keys.
struct ProgressTable {
    const char* table;
    const char* key;
};
const ProgressTable PROGRESS_TABLES[] = {
    {"girls", "code"}, {"meats", "code"}, {"mens", "code"}, {"stages", "code"}, {"challenges", "level"}};

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The columns of each save table, lower-cased (SQLite's names ignore ASCII case); a table
// the file lacks has none.
using TableColumns = std::vector<std::set<std::string>>;

TableColumns readColumns(SQLite::Database& db) {
    TableColumns columns;
    for (const char* table : DatabaseUtils::SAVE_DATA_TABLES) {
        columns.emplace_back();
        SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
        while (info.executeStep()) columns.back().insert(lowered(info.getColumn(1).getString()));
    }
    return columns;
}

// Column 0 of every row, as text (as the game reads its codes).
std::set<std::string> readTexts(SQLite::Database& db, const std::string& sql) {
    std::set<std::string> texts;
    SQLite::Statement statement(db, sql);
    while (statement.executeStep()) texts.insert(statement.getColumn(0).getString());
    return texts;
}

size_t tableIndex(const char* table) {
    size_t t = 0;
    while (std::string(DatabaseUtils::SAVE_DATA_TABLES[t]) != table) ++t;
    return t;
}

// What the shipped files say a save must hold. Whatever cannot be read stays empty, and
// there is then nothing to compare with.
struct Shipped {
    TableColumns columns;                     // of the shipped save
    std::vector<std::set<std::string>> keys;  // of each progress table, as in PROGRESS_TABLES
    std::set<std::string> girls, stages;      // codes of the shipped content
};

Shipped readShipped() {
    Shipped shipped;
    try {
        SQLite::Database save(DatabaseUtils::getResourcesSaveDataPath(), SQLite::OPEN_READONLY, 0, std::string());
        shipped.columns = readColumns(save);
        for (const ProgressTable& progress : PROGRESS_TABLES) {
            shipped.keys.push_back(readTexts(save, std::string("SELECT ") + progress.key + " FROM " + progress.table));
        }
    } catch (const SQLite::Exception&) {
        shipped.columns.clear();
        shipped.keys.clear();
    }
    try {
        SQLite::Database content(DatabaseUtils::getResourcesStaticDataPath(), SQLite::OPEN_READONLY, 0,
                                 std::string());
        shipped.girls = readTexts(content, "SELECT code FROM girls");
        shipped.stages = readTexts(content, "SELECT code FROM stages");
    } catch (const SQLite::Exception&) {
        shipped.girls.clear();
        shipped.stages.clear();
    }
    return shipped;
}

// The lines of the integrity check, and whether all of them are about indexes alone (an
// entry missing, one too many, a duplicate): an index is made from its table's rows, so
// rebuilding it loses nothing.
struct Integrity {
    std::vector<std::string> lines;
    bool ok() const { return lines.size() == 1 && lines[0] == "ok"; }
    bool indexesOnly() const {
        static const std::regex indexLine(
            "row [0-9]+ missing from index .+|wrong # of entries in index .+|non-unique entry in index .+");
        for (const std::string& line : lines) {
            if (!std::regex_match(line, indexLine)) return false;
        }
        return !lines.empty();
    }
    std::string text() const {
        std::string joined;
        for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
        return joined.empty() ? "no answer" : joined;
    }
};

Integrity integrityCheck(SQLite::Database& db) {
    Integrity integrity;
    SQLite::Statement check(db, "PRAGMA main.integrity_check");
    while (check.executeStep()) integrity.lines.push_back(check.getColumn(0).getString());
    return integrity;
}

// A URI that opens the file read-only: ATTACH takes no flags of its own.
std::string readOnlyUri(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?mode=ro";
}

// How an SQLite error met by the check is taken.
State classify(const SQLite::Exception& e) {
    switch (e.getErrorCode() & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
        // Passing, and the file may be sound: never set aside on a guess.
        return State::UNCHECKED;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_FULL:
        // The file may be sound, but the game could not keep its progress in it.
        return State::UNWRITABLE;
    default:
        // It opens, but what it holds cannot be read (an unsupported file format, a schema
        // or pages that do not parse), or it opens read-only though the user may write it
        // (the access test came first): damaged.
        return State::DAMAGED;
    }
}

// The player row's values that the game plays from: an empty uuid cannot be registered, and a
// girl or stage the game does not have can neither be shown nor saved.
std::string checkPlayerRow(SQLite::Database& db, const Shipped& shipped) {
    SQLite::Statement row(db, "SELECT uuid, girl_code, current_stage FROM player_state");
    if (!row.executeStep()) return "";  // no row yet: a first launch
    std::string found;
    const auto add = [&found](const std::string& what) { found += (found.empty() ? "" : ", ") + what; };
    if (row.getColumn(0).getString().empty()) add("empty uuid");
    const std::string girl = row.getColumn(1).getString();
    const std::string stage = row.getColumn(2).getString();
    if (!shipped.girls.empty() && !shipped.girls.count(girl)) add("girl_code '" + girl + "' names no girl");
    if (!shipped.stages.empty() && !shipped.stages.count(stage)) add("current_stage '" + stage + "' names no stage");
    return found.empty() ? "" : "player row: " + found;
}

// Inside the check's transaction: every progress row the shipped save has and this one lacks,
// put back as shipped. `rows` receives what was put back.
void putBackProgressRows(SQLite::Database& db, const Shipped& shipped, std::string& rows) {
    for (size_t p = 0; p < std::size(PROGRESS_TABLES); ++p) {
        const ProgressTable& progress = PROGRESS_TABLES[p];
        const std::set<std::string> own =
            readTexts(db, std::string("SELECT ") + progress.key + " FROM main." + progress.table);
        if (std::includes(own.begin(), own.end(), shipped.keys[p].begin(), shipped.keys[p].end())) continue;
        // The shipped columns only: a later version's own columns keep their defaults.
        std::string columns;
        for (const std::string& column : shipped.columns[tableIndex(progress.table)]) {
            columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
        }
        db.exec(std::string("INSERT INTO main.") + progress.table + " (" + columns + ") SELECT " + columns +
                " FROM shipped." + progress.table + " AS s WHERE NOT EXISTS (SELECT 1 FROM main." + progress.table +
                " AS m WHERE m." + progress.key + " = s." + progress.key + ")");
        const int changes = db.getChanges();
        if (changes == 0) continue;
        rows += (rows.empty() ? "" : ", ") + std::string(progress.table) + " " + std::to_string(changes);
    }
}

// Keys of the progress tables that this build does not know. After the indexes were rebuilt,
// such a key is a damaged row of the table itself (its index still held the right one), and
// the lists, which pair save rows with content rows by position, would be thrown off.
std::string unknownKeys(SQLite::Database& db, const Shipped& shipped) {
    std::string found;
    for (size_t p = 0; p < shipped.keys.size(); ++p) {
        const ProgressTable& progress = PROGRESS_TABLES[p];
        for (const std::string& key :
             readTexts(db, std::string("SELECT ") + progress.key + " FROM main." + progress.table)) {
            if (shipped.keys[p].count(key)) continue;
            found += (found.empty() ? "unknown keys: " : ", ") + std::string(progress.table) + " '" + key + "'";
        }
    }
    return found;
}

// Looks at one database file and mends it where nothing is lost by it; `mended` tells
// whether it wrote anything.
State checkDatabase(const std::string& path, const Shipped& shipped, std::string& found, bool& mended) {
    mended = false;
    try {
        // Read-write, as the game opens it, so that a journal left by a crash is rolled back
        // rather than taken for damage.
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLITE_OPEN_URI, 0, std::string());
        const Integrity integrity = integrityCheck(db);
        if (!integrity.ok() && !integrity.indexesOnly()) {
            found = "integrity_check: " + integrity.text();
            return State::DAMAGED;
        }
        SQLite::Statement table(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
        for (const char* name : DatabaseUtils::SAVE_DATA_TABLES) {
            table.reset();
            table.bind(1, name);
            table.executeStep();
            if (table.getColumn(0).getInt() == 0) found += (found.empty() ? "missing tables: " : ", ") + std::string(name);
        }
        if (!found.empty()) return State::DAMAGED;
        // A page-perfect file may still have lost or renamed a column the game reads: every
        // shipped column must be there (a later version may add some).
        if (!shipped.columns.empty()) {
            const TableColumns own = readColumns(db);
            for (size_t t = 0; t < own.size(); ++t) {
                for (const std::string& column : shipped.columns[t]) {
                    if (own[t].count(column)) continue;
                    found += (found.empty() ? "missing columns: " : ", ") +
                             std::string(DatabaseUtils::SAVE_DATA_TABLES[t]) + "." + column;
                }
            }
        }
        if (!found.empty()) return State::DAMAGED;
        found = checkPlayerRow(db, shipped);
        if (!found.empty()) return State::DAMAGED;

        // The rows to put back come from the shipped file itself; without it none are.
        const bool attached =
            !shipped.keys.empty() &&
            db.tryExec("ATTACH DATABASE '" + readOnlyUri(DatabaseUtils::getResourcesSaveDataPath()) + "' AS shipped") ==
                SQLITE_OK;
        // One transaction for the mends, begun for writing and with a page written in it
        // whether or not there is anything to mend: a file that opens read-only (a write
        // version this SQLite does not write) or a folder without room for a journal fails
        // here, before the game plays on a save it cannot keep.
        db.exec("BEGIN IMMEDIATE");
        db.exec("PRAGMA main.user_version = " + std::to_string(db.execAndGet("PRAGMA main.user_version").getInt()));
        std::string done;
        if (!integrity.ok()) {
            // Table by table: a bare REINDEX would also write to the shipped file.
            for (const char* name : DatabaseUtils::SAVE_DATA_TABLES) db.exec(std::string("REINDEX main.") + name);
            const Integrity again = integrityCheck(db);
            const std::string unknown = again.ok() ? unknownKeys(db, shipped) : "";
            if (!again.ok() || !unknown.empty()) {
                found = "integrity_check: " + integrity.text() + "; after REINDEX: " +
                        (again.ok() ? unknown : again.text());
                return State::DAMAGED;  // the transaction is rolled back as the connection closes
            }
            done = "indexes rebuilt (" + integrity.text() + ")";
        }
        std::string rows;
        if (attached) putBackProgressRows(db, shipped, rows);
        if (!rows.empty()) done += (done.empty() ? "" : "; ") + std::string("rows put back as shipped: ") + rows;
        if (done.empty()) {
            db.exec("ROLLBACK");
            return State::SOUND;
        }
        db.exec("COMMIT");
        mended = true;
        found = "mended: " + done;
        return State::SOUND;
    } catch (const SQLite::Exception& e) {
        if ((e.getErrorCode() & 0xff) == SQLITE_READONLY) found += "opens read-only though it may be written: ";
        found += e.what();
        return classify(e);
    }
}

// Whether this user may read and write the file (and its journals) and make and remove
// files in its folder, as SQLite must to keep a journal; `why` names what may not be.
bool mayWrite(const std::string& path, std::string& why) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const auto denied = [&why](const std::string& what) {
        why = what + ": " + std::strerror(errno);
        return false;
    };
    if (::access(path.c_str(), R_OK | W_OK) != 0) return denied(path);
    for (const char* companion : COMPANIONS) {
        const std::string file = path + companion;
        if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), R_OK | W_OK) != 0) return denied(file);
    }
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) return denied(folder + "/");
    return true;
}

}  // namespace

DatabaseUtils::SaveDataState DatabaseUtils::checkMovedSaveData(std::string* reason) {
    const std::string path = getMovedSaveDataPath();
    std::error_code error;
    std::string found;
    SaveDataState state;
    bool mended = false;
    if (std::filesystem::is_directory(path, error)) {
        found = "a folder in the file's place";
        state = SaveDataState::DAMAGED;
    } else if (!mayWrite(path, found)) {
        found = "may not be written: " + found;
        state = SaveDataState::UNWRITABLE;
    } else {
        bool companions = false;
        for (const char* companion : COMPANIONS) {
            companions = companions || std::filesystem::exists(path + companion, error);
        }
        const Shipped shipped = readShipped();
        if (!companions) {
            // Reading changes nothing in a file without a journal, and a mend is its own
            // transaction.
            state = checkDatabase(path, shipped, found, mended);
        } else {
            // A journal is played back (or dropped) by the first read: the check reads copies,
            // so that a damaged file is kept exactly as it was found.
            const std::string copy = path + ".check";
            bool copied =
                std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, error);
            for (const char* companion : COMPANIONS) {
                std::filesystem::remove(copy + companion, error);
                if (copied && std::filesystem::exists(path + companion, error)) {
                    copied = std::filesystem::copy_file(path + companion, copy + companion, error);
                }
            }
            if (copied) {
                state = checkDatabase(copy, shipped, found, mended);
            } else {
                state = SaveDataState::UNCHECKED;
                found = "no room to check a copy: " + error.message();
            }
            std::filesystem::remove(copy, error);
            for (const char* companion : COMPANIONS) std::filesystem::remove(copy + companion, error);
            // The copy proved the file mendable: the same mends go into the file itself, whose
            // journal its first connection plays back first; it is checked again on the way.
            if (state == SaveDataState::SOUND && mended) {
                found.clear();
                state = checkDatabase(path, shipped, found, mended);
            }
        }
    }
    if (reason) *reason = found.empty() ? "ok" : found;
    return state;
}

std::string DatabaseUtils::setAsideMovedSaveData() {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = getMovedSaveDataPath();
    for (int n = 1; n < 1000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        bool taken = files->isFileExist(target) || files->isDirectoryExist(target);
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
