/*
 * Reads the packaged save and content files into plain sets, which stay usable after both
 * databases are closed. The two files are read independently, so a failure in one leaves what the
 * other gave. Attaching comes later, for SQL that compares or copies rows across databases, and is
 * refused unless the earlier read found keys and girls.
 */
#include "ShippedSaveData.h"

#include <cctype>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "DatabaseUtils.h"

namespace Qel {

// The order matters: the key sets are filled in it and looked up by the same position.
const ProgressTable PROGRESS_TABLES[5] = {
    {"girls", "code"}, {"meats", "code"}, {"mens", "code"}, {"stages", "code"}, {"challenges", "level"}};

namespace {

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A URI that opens the file read-only: ATTACH takes no flags of its own.
std::string readOnlyUri(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        // Everything else becomes %XX, byte by byte: a space (0x20) gives "%20". A "?" in the path
        // thus cannot start the query part, and an apostrophe cannot end the quoted SQL text of
        // the ATTACH.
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

SQLite::Database openReadOnly(const std::string& path) {
    return SQLite::Database(path, SQLite::OPEN_READONLY, 0, std::string());
}

}  // namespace

TableColumns readColumns(SQLite::Database& db) {
    TableColumns columns;
    for (const char* table : DatabaseUtils::SAVE_DATA_TABLES) {
        // The set is added before the query: a missing table yields no rows but must keep its
        // place, or later tables would no longer match saveTableIndex.
        columns.emplace_back();
        SQLite::Statement info(db, std::string("PRAGMA table_info(") + table + ")");
        while (info.executeStep()) columns.back().insert(lowered(info.getColumn(1).getString()));
    }
    return columns;
}

std::set<std::string> readTexts(SQLite::Database& db, const std::string& sql) {
    std::set<std::string> texts;
    SQLite::Statement statement(db, sql);
    while (statement.executeStep()) texts.insert(statement.getColumn(0).getString());
    return texts;
}

std::string namesNoContent(const char* table, const char* key, const char* contentTable) {
    // The key is qualified with main and the table, so it refers to the row of the outer
    // statement. A NULL key equals nothing and therefore counts as naming no content.
    return std::string("NOT EXISTS (SELECT 1 FROM content.") + contentTable + " AS c WHERE c." + key + " = main." +
           table + "." + key + ")";
}

size_t saveTableIndex(const char* table) {
    // The name must be in the list, since only a match ends the search.
    size_t t = 0;
    while (std::string(DatabaseUtils::SAVE_DATA_TABLES[t]) != table) ++t;
    return t;
}

std::set<std::string> ShippedSaveData::readSchemaObjects(SQLite::Database& db) {
    return readTexts(db, "SELECT type || ' ' || name FROM sqlite_master WHERE type <> 'table'");
}

ShippedSaveData ShippedSaveData::read() {
    ShippedSaveData shipped;
    try {
        SQLite::Database save = openReadOnly(DatabaseUtils::getResourcesSaveDataPath());
        shipped.columns = readColumns(save);
        shipped.schemaObjects = readSchemaObjects(save);
        for (const ProgressTable& progress : PROGRESS_TABLES) {
            shipped.keys.push_back(readTexts(save, std::string("SELECT ") + progress.key + " FROM " + progress.table));
        }
    } catch (const SQLite::Exception&) {
        // A failure halfway, say after two of the five key sets, must not leave a partial result:
        // callers index the keys by table, and attachTo takes any key set as a successful read.
        shipped.columns.clear();
        shipped.schemaObjects.clear();
        shipped.keys.clear();
    }
    try {
        SQLite::Database content = openReadOnly(DatabaseUtils::getResourcesStaticDataPath());
        shipped.girls = readTexts(content, "SELECT code FROM girls");
        shipped.stages = readTexts(content, "SELECT code FROM stages");
    } catch (const SQLite::Exception&) {
        shipped.girls.clear();
        shipped.stages.clear();
    }
    return shipped;
}

bool ShippedSaveData::attachTo(SQLite::Database& db) const {
    if (keys.empty() || girls.empty()) return false;
    const auto attach = [&db](const std::string& path, const char* as) {
        return db.tryExec("ATTACH DATABASE '" + readOnlyUri(path) + "' AS " + as) == SQLITE_OK;
    };
    if (!attach(DatabaseUtils::getResourcesSaveDataPath(), "shipped")) return false;
    if (attach(DatabaseUtils::getResourcesStaticDataPath(), "content")) return true;
    // The first attach has succeeded by now, so it is undone to keep the promise that false leaves
    // nothing attached.
    db.tryExec("DETACH DATABASE shipped");
    return false;
}

}  // namespace Qel
