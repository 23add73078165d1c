#include "SaveDataMend.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "CryptUtils.h"
#include "DatabaseUtils.h"
#include "ShippedSaveData.h"
#include "StandardUuid.h"

namespace Qel {
namespace SaveDataMend {

const char* const SIDE_FILES[3] = {"-journal", "-wal", "-shm"};

namespace {

// The save tables whose key is a text naming a content item, and the content table it names.
struct TextKey {
    const char* table;
    const char* key;
    const char* content;
};
const TextKey TEXT_KEYS[] = {{"girls", "code", "girls"},
                             {"meats", "code", "meats"},
                             {"mens", "code", "mens"},
                             {"stages", "code", "stages"},
                             {"deployed_meats", "code", "meats"}};

// "table n" added to a list of what a mend did, when it did anything there.
void tally(std::string& list, const char* table, int changes) {
    if (changes > 0) list += (list.empty() ? "" : ", ") + std::string(table) + " " + std::to_string(changes);
}

std::string titled(const char* title, const std::string& list) { return list.empty() ? "" : title + list; }

// Anything at all at `path`, a dangling link or a FIFO too, looked at without opening it.
bool taken(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The first "<path>.damaged-N" that neither a file nor any of its side files holds.
std::string firstFreeName(const std::string& path) {
    for (int n = 1; n < 1000; ++n) {
        const std::string target = path + ".damaged-" + std::to_string(n);
        bool free = !taken(target);
        for (const char* side : SIDE_FILES) free = free && !taken(target + side);
        if (free) return target;
    }
    return "";
}

bool moveTo(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

}  // namespace

void rebuildIndexes(SQLite::Database& db) {
    for (const char* table : DatabaseUtils::SAVE_DATA_TABLES) db.exec(std::string("REINDEX main.") + table);
}

std::string makeKeysText(SQLite::Database& db) {
    std::string made;
    for (const TextKey& k : TEXT_KEYS) {
        const std::string key = k.key;
        // A text key already there keeps its row; the blob's row is then one of no content.
        tally(made, k.table,
              db.exec(std::string("UPDATE OR IGNORE main.") + k.table + " SET " + key + " = CAST(" + key +
                      " AS TEXT) WHERE typeof(" + key + ") = 'blob' AND CAST(" + key + " AS TEXT) IN (SELECT " +
                      key + " FROM content." + k.content + ")"));
    }
    return titled("keys stored as blobs made text: ", made);
}

std::string removeRowsOfNoContent(SQLite::Database& db) {
    std::string removed;
    for (const ProgressTable& progress : PROGRESS_TABLES) {
        tally(removed, progress.table,
              db.exec(std::string("DELETE FROM main.") + progress.table + " WHERE " +
                      namesNoContent(progress.table, progress.key, progress.table)));
    }
    return titled("rows whose key no content has removed: ", removed);
}

std::string removeGrillRowsOfNoMeat(SQLite::Database& db) {
    const int removed =
        db.exec("DELETE FROM main.deployed_meats WHERE " + namesNoContent("deployed_meats", "code", "meats"));
    return removed > 0 ? "grill rows naming no meat removed: " + std::to_string(removed) : "";
}

std::string renewUnregisteredUuid(SQLite::Database& db) {
    std::vector<int64_t> refused;
    SQLite::Statement rows(db, "SELECT rowid, uuid FROM main.player_state WHERE id = -1");
    while (rows.executeStep()) {
        if (!isStandardUuid(rows.getColumn(1).getString())) refused.push_back(rows.getColumn(0).getInt64());
    }
    for (const int64_t row : refused) {
        SQLite::Statement renew(db, "UPDATE main.player_state SET uuid = ? WHERE rowid = ?");
        renew.bind(1, CryptUtils::generateUuid());
        renew.bind(2, row);
        renew.exec();
    }
    return refused.empty() ? "" : "a new uuid for the unregistered player";
}

std::string putBackProgressRows(SQLite::Database& db, const ShippedSaveData& shipped) {
    std::string rows;
    for (size_t p = 0; p < std::size(PROGRESS_TABLES); ++p) {
        const ProgressTable& progress = PROGRESS_TABLES[p];
        const std::set<std::string> own =
            readTexts(db, std::string("SELECT ") + progress.key + " FROM main." + progress.table);
        if (std::includes(own.begin(), own.end(), shipped.keys[p].begin(), shipped.keys[p].end())) continue;
        // The shipped columns only: a later version's own columns keep their defaults.
        std::string columns;
        for (const std::string& column : shipped.columns[saveTableIndex(progress.table)]) {
            columns += (columns.empty() ? "\"" : ", \"") + column + "\"";
        }
        tally(rows, progress.table,
              db.exec(std::string("INSERT INTO main.") + progress.table + " (" + columns + ") SELECT " + columns +
                      " FROM shipped." + progress.table + " AS s WHERE NOT EXISTS (SELECT 1 FROM main." +
                      progress.table + " AS m WHERE m." + progress.key + " = s." + progress.key + ")"));
    }
    return titled("rows put back as shipped: ", rows);
}

std::string moveAside(const std::string& path) {
    const std::string target = firstFreeName(path);
    if (target.empty()) return "";
    // A journal left beside the new file would be played back into it: it goes first, with
    // the file it belongs to.
    for (const char* side : SIDE_FILES) {
        if (taken(path + side) && !moveTo(path + side, target + side)) return "";
    }
    return moveTo(path, target) ? target : "";
}

std::string moveSideFileAside(const std::string& path, const char* side) {
    const std::string target = firstFreeName(path);
    return !target.empty() && moveTo(path + side, target + side) ? target + side : "";
}

}  // namespace SaveDataMend
}  // namespace Qel
