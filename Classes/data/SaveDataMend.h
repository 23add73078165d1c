#pragma once
// The mends of a save database that lose nothing the game can show, each inside the check's
// transaction on a connection the shipped files are attached to (ShippedSaveData::attachTo),
// and the moving aside of what cannot be mended. Each mend returns what it did, "" for
// nothing.
#include <string>

namespace SQLite {
class Database;
}

namespace Qel {

struct ShippedSaveData;

namespace SaveDataMend {

// The files SQLite may keep beside a database.
extern const char* const SIDE_FILES[3];

// Every index of the save's tables rebuilt from its rows, table by table (a bare REINDEX
// would write to the attached files too).
void rebuildIndexes(SQLite::Database& db);

// Keys stored as blobs whose text names a content item, made text: the game looks its rows
// up by text, which never equals a blob.
std::string makeKeysText(SQLite::Database& db);

// Progress rows whose key no content item has: the game can show nothing of them, and the
// lists, which pair save rows with content rows by position, would be thrown off.
std::string removeRowsOfNoContent(SQLite::Database& db);

// Meats on the grill that name no meat: their place could never be eaten.
std::string removeGrillRowsOfNoMeat(SQLite::Database& db);

// An unregistered player (id -1) whose uuid the server would refuse gets a new one: nothing
// of it is on the server yet.
std::string renewUnregisteredUuid(SQLite::Database& db);

// Every progress row the shipped save has and this one lacks, put back as shipped.
std::string putBackProgressRows(SQLite::Database& db, const ShippedSaveData& shipped);

// Moves the file at `path`, with its side files, to the first free "<path>.damaged-N" (N from
// 1); the new path, or "" when it could not be moved.
std::string moveAside(const std::string& path);

// Moves the side file `path` + `side` alone to the first free number's side file name; the
// new path, or "" when it could not be moved.
std::string moveSideFileAside(const std::string& path, const char* side);

}  // namespace SaveDataMend
}  // namespace Qel
