#pragma once
// What the packaged files say a save database must hold, read once for a check: the columns
// and schema objects of the shipped save, and the keys of its progress rows. Whatever cannot
// be read stays empty, and there is then nothing to compare with.
#include <set>
#include <string>
#include <vector>

namespace SQLite {
class Database;
}

namespace Qel {

// The save tables shipped with one progress row per content item, and their keys.
struct ProgressTable {
    const char* table;
    const char* key;
};
extern const ProgressTable PROGRESS_TABLES[5];

// The condition on a row of main.`table` whose `key` no row of content.`contentTable` has,
// compared with its type (a blob never equals a text), for a database the shipped files are
// attached to.
std::string namesNoContent(const char* table, const char* key, const char* contentTable);

// The columns of each of DatabaseUtils::SAVE_DATA_TABLES, lower-cased (SQLite's names ignore
// ASCII case); a table the file lacks has none.
using TableColumns = std::vector<std::set<std::string>>;
TableColumns readColumns(SQLite::Database& db);

// Column 0 of every row, as text.
std::set<std::string> readTexts(SQLite::Database& db, const std::string& sql);

// Where `table` stands in DatabaseUtils::SAVE_DATA_TABLES.
size_t saveTableIndex(const char* table);

struct ShippedSaveData {
    TableColumns columns;                     // of the shipped save
    std::vector<std::set<std::string>> keys;  // of each progress table, as in PROGRESS_TABLES
    std::set<std::string> schemaObjects;      // "index name", "trigger name", "view name"
    std::set<std::string> girls, stages;      // codes of the shipped content

    static ShippedSaveData read();
    // The schema objects other than tables of a database, as in schemaObjects.
    static std::set<std::string> readSchemaObjects(SQLite::Database& db);

    // Attaches the shipped save as "shipped" and the shipped content as "content", read-only,
    // for the mends that copy or compare rows; false (and nothing attached) when either
    // cannot be opened.
    bool attachTo(SQLite::Database& db) const;
};

}  // namespace Qel
