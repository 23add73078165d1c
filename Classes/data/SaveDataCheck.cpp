#include "SaveDataCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include "DatabaseUtils.h"
#include "SaveDataMend.h"
#include "ShippedSaveData.h"

namespace Qel {
namespace SaveDataCheck {

namespace {

using State = SaveDataState;
using SaveDataMend::SIDE_FILES;

// What the check found: the cause that decided a state other than SOUND, and the mends made
// on the way, in order.
struct Findings {
    std::string cause;
    std::vector<std::string> mends;

    void mended(const std::string& what) {
        if (!what.empty()) mends.push_back(what);
    }
    std::string text(State state) const {
        std::string done;
        for (const std::string& mend : mends) done += (done.empty() ? "" : "; ") + mend;
        if (state == State::SOUND) return done.empty() ? "ok" : "mended: " + done;
        return done.empty() ? cause : cause + " (after: " + done + ")";
    }
};

// The whole numbers the DAOs read in 32 bits: a wider value would come back as another one.
struct Column {
    const char* table;
    const char* column;
};
const Column NARROW_COLUMNS[] = {
    {"player_state", "rank"},
    {"player_state", "bring_up_now"},
    {"player_state", "meat_max_number"},
    {"player_state", "revenge_now"},
    {"player_state", "sound_on"},
    {"player_state", "reviewed"},
    {"player_state", "deny_review"},
    {"player_state", "tutorial_unlock_done"},
    {"player_state", "already_hajime_evolution"},
    {"player_state", "tutorial_grill_done"},
    {"player_state", "tutorial_journey_done"},
    {"player_state", "tutorial_tv_done"},
    {"meats", "enable"},
    {"stages", "success_1"},
    {"stages", "success_2"},
    {"challenges", "level"},
    {"challenges", "enable"},
    {"deployed_meats", "sequence"},
};

void addTo(std::string& list, const char* title, const std::string& item) {
    list += (list.empty() ? title : ", ") + item;
}

// The lines of the integrity check.
struct Integrity {
    std::vector<std::string> lines;
    bool ok() const { return lines.size() == 1 && lines[0] == "ok"; }
    std::string text() const {
        std::string joined;
        for (const std::string& line : lines) joined += (joined.empty() ? "" : "; ") + line;
        return joined.empty() ? "no answer" : joined;
    }
};

// A page's damage comes as one line below a header line, in one answer.
Integrity integrityCheck(SQLite::Database& db) {
    Integrity integrity;
    SQLite::Statement check(db, "PRAGMA main.integrity_check");
    while (check.executeStep()) {
        std::istringstream answer(check.getColumn(0).getString());
        for (std::string line; std::getline(answer, line);) {
            if (line.rfind("*** in database ", 0) != 0) integrity.lines.push_back(line);
        }
    }
    return integrity;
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

std::string missingTables(SQLite::Database& db) {
    std::string missing;
    SQLite::Statement table(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    for (const char* name : DatabaseUtils::SAVE_DATA_TABLES) {
        table.reset();
        table.bind(1, name);
        table.executeStep();
        if (table.getColumn(0).getInt() == 0) addTo(missing, "missing tables: ", name);
    }
    return missing;
}

// A page-perfect file may still have lost or renamed a column the game reads: every shipped
// column must be there (a later version may add some).
std::string missingColumns(SQLite::Database& db, const ShippedSaveData& shipped) {
    if (shipped.columns.empty()) return "";
    std::string missing;
    const TableColumns own = readColumns(db);
    for (size_t t = 0; t < own.size(); ++t) {
        for (const std::string& column : shipped.columns[t]) {
            if (own[t].count(column)) continue;
            addTo(missing, "missing columns: ", DatabaseUtils::SAVE_DATA_TABLES[t] + ("." + column));
        }
    }
    return missing;
}

// A trigger, view or index the game does not ship can refuse or change what it saves.
std::string foreignSchemaObjects(SQLite::Database& db, const ShippedSaveData& shipped) {
    if (shipped.columns.empty()) return "";
    std::string foreign;
    for (const std::string& object : ShippedSaveData::readSchemaObjects(db)) {
        if (!shipped.schemaObjects.count(object)) addTo(foreign, "schema objects the game does not ship: ", object);
    }
    return foreign;
}

std::string structureFaults(SQLite::Database& db, const ShippedSaveData& shipped) {
    std::string faults = missingTables(db);
    if (faults.empty()) faults = missingColumns(db, shipped);
    if (faults.empty()) faults = foreignSchemaObjects(db, shipped);
    return faults;
}

// The player row's values that the game plays from: a registered player's empty uuid says it
// was damaged (an unregistered one gets a new uuid), and a girl or stage the game does not
// have can neither be shown nor saved.
std::string playerRowFaults(SQLite::Database& db, const ShippedSaveData& shipped) {
    SQLite::Statement row(db, "SELECT uuid, girl_code, current_stage, id FROM main.player_state");
    if (!row.executeStep()) return "";  // no row yet: a first launch
    std::string found;
    const bool registered = row.getColumn(3).getInt64() != -1;
    if (registered && row.getColumn(0).getString().empty()) addTo(found, "player row: ", "empty uuid");
    const std::string girl = row.getColumn(1).getString();
    const std::string stage = row.getColumn(2).getString();
    if (!shipped.girls.empty() && !shipped.girls.count(girl)) {
        addTo(found, "player row: ", "girl_code '" + girl + "' names no girl");
    }
    if (!shipped.stages.empty() && !shipped.stages.count(stage)) {
        addTo(found, "player row: ", "current_stage '" + stage + "' names no stage");
    }
    return found;
}

std::string wideValues(SQLite::Database& db) {
    std::string wide;
    for (const Column& c : NARROW_COLUMNS) {
        const std::string column = c.column;
        const std::string sql = std::string("SELECT count(*) FROM main.") + c.table + " WHERE typeof(" + column +
                                ") IN ('integer', 'real') AND " + column + " NOT BETWEEN -2147483648 AND 2147483647";
        if (db.execAndGet(sql).getInt64() > 0) addTo(wide, "values wider than 32 bits: ", c.table + ("." + column));
    }
    return wide;
}

// Keys of the progress tables that no content item has, after the indexes were rebuilt: such
// a key is a damaged row of the table itself (its index still held the right one), and its
// progress is lost.
std::string unknownKeys(SQLite::Database& db) {
    std::string found;
    for (const ProgressTable& progress : PROGRESS_TABLES) {
        const std::string sql = std::string("SELECT ") + progress.key + " FROM main." + progress.table + " WHERE " +
                                namesNoContent(progress.table, progress.key, progress.table);
        for (const std::string& key : readTexts(db, sql)) {
            addTo(found, "unknown keys: ", std::string(progress.table) + " '" + key + "'");
        }
    }
    return found;
}

// One transaction for the mends, begun for writing and with a page written in it whether or
// not there is anything to mend: a file that opens read-only (a write version this SQLite does
// not write) or a folder without room for a journal fails here, before the game plays on a
// save it cannot keep.
void beginForWriting(SQLite::Database& db) {
    db.exec("BEGIN IMMEDIATE");
    db.exec("PRAGMA main.user_version = " + std::to_string(db.execAndGet("PRAGMA main.user_version").getInt()));
}

// Whenever the integrity check is not "ok", the indexes are rebuilt from their rows, which
// loses nothing; the file is kept when the check then says "ok".
State rebuildIndexes(SQLite::Database& db, const Integrity& integrity, Findings& f) {
    try {
        SaveDataMend::rebuildIndexes(db);
    } catch (const SQLite::Exception& e) {
        f.cause = "integrity_check: " + integrity.text() + "; REINDEX: " + e.what();
        return classify(e);
    }
    const Integrity again = integrityCheck(db);
    if (!again.ok()) {
        f.cause = "integrity_check: " + integrity.text() + "; after REINDEX: " + again.text();
        return State::DAMAGED;
    }
    f.mended("indexes rebuilt (" + integrity.text() + ")");
    return State::SOUND;
}

// Keys compared with their type and with the content, at every start. After a rebuild of the
// indexes a key of no content is damage; otherwise its row, which the game can show nothing
// of, goes.
State mendKeys(SQLite::Database& db, const Integrity& integrity, Findings& f) {
    f.mended(SaveDataMend::makeKeysText(db));
    if (!integrity.ok()) {
        const std::string unknown = unknownKeys(db);
        if (!unknown.empty()) {
            f.cause = "integrity_check: " + integrity.text() + "; after REINDEX: " + unknown;
            return State::DAMAGED;
        }
    }
    f.mended(SaveDataMend::removeRowsOfNoContent(db));
    f.mended(SaveDataMend::removeGrillRowsOfNoMeat(db));
    return State::SOUND;
}

// Inside the check's transaction: what the game cannot play from, and the mends.
State checkRows(SQLite::Database& db, const ShippedSaveData& shipped, const Integrity& integrity, Findings& f) {
    const bool attached = shipped.attachTo(db);
    beginForWriting(db);
    if (!integrity.ok()) {
        const State rebuilt = rebuildIndexes(db, integrity, f);
        if (rebuilt != State::SOUND) return rebuilt;
    }
    f.cause = playerRowFaults(db, shipped);
    if (f.cause.empty()) f.cause = wideValues(db);
    if (!f.cause.empty()) return State::DAMAGED;
    // The keys and the rows to put back are compared with the shipped files; without them
    // nothing is.
    if (attached && mendKeys(db, integrity, f) != State::SOUND) return State::DAMAGED;
    f.mended(SaveDataMend::renewUnregisteredUuid(db));
    if (attached) f.mended(SaveDataMend::putBackProgressRows(db, shipped));
    return State::SOUND;
}

// Looks at one database file and mends it where nothing is lost by it; `wrote` tells
// whether it wrote anything. A state other than SOUND leaves the transaction to be rolled
// back as the connection closes.
State checkDatabase(const std::string& path, const ShippedSaveData& shipped, Findings& f, bool& wrote) {
    wrote = false;
    const size_t mendsBefore = f.mends.size();
    try {
        // Read-write, as the game opens it, so that a journal left by a crash is rolled back
        // rather than taken for damage.
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLITE_OPEN_URI, 0, std::string());
        const Integrity integrity = integrityCheck(db);
        f.cause = structureFaults(db, shipped);
        if (!f.cause.empty()) return State::DAMAGED;
        const State state = checkRows(db, shipped, integrity, f);
        if (state != State::SOUND) return state;
        wrote = f.mends.size() > mendsBefore;
        db.exec(wrote ? "COMMIT" : "ROLLBACK");
        return State::SOUND;
    } catch (const SQLite::Exception& e) {
        const bool readOnly = (e.getErrorCode() & 0xff) == SQLITE_READONLY;
        f.cause = std::string(readOnly ? "opens read-only though it may be written: " : "") + e.what();
        return classify(e);
    }
}

// Anything at `path`, looked at without opening it (a FIFO would block an open).
bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// What a side file is when it is not a regular file (nor a link to one), else "".
std::string notAFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) return "a dangling link";
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a file";
}

// SQLite would fail on such a side file, or block on it, at every start: it goes aside under
// the save's next free number, and the save is then checked as usual.
bool moveAsideSideFilesThatAreNotFiles(const std::string& path, Findings& f) {
    for (const char* side : SIDE_FILES) {
        const std::string kind = notAFile(path + side);
        if (kind.empty()) continue;
        const std::string what = "side file " + path + side + " (" + kind + ")";
        const std::string kept = SaveDataMend::moveSideFileAside(path, side);
        if (kept.empty()) {
            f.cause = what + " could not be moved aside: " + std::strerror(errno);
            return false;
        }
        f.mended(what + " moved aside as " + kept);
    }
    return true;
}

// Whether this user may read and write the file (and its side files) and make and remove
// files in its folder, as SQLite must to keep a journal; `why` names what may not be.
bool mayWrite(const std::string& path, std::string& why) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const auto denied = [&why](const std::string& what) {
        why = what + ": " + std::strerror(errno);
        return false;
    };
    if (::access(path.c_str(), R_OK | W_OK) != 0) return denied(path);
    for (const char* side : SIDE_FILES) {
        const std::string file = path + side;
        if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), R_OK | W_OK) != 0) return denied(file);
    }
    if (::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) return denied(folder + "/");
    return true;
}

void removeWithSideFiles(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    for (const char* side : SIDE_FILES) std::filesystem::remove(path + side, ignored);
}

// The file and its side files copied to `copy`; `error` receives the first failure.
bool copyWithSideFiles(const std::string& path, const std::string& copy, std::string& error) {
    removeWithSideFiles(copy);
    std::error_code failure;
    bool copied = std::filesystem::copy_file(path, copy, failure);
    for (const char* side : SIDE_FILES) {
        if (copied && present(path + side)) copied = std::filesystem::copy_file(path + side, copy + side, failure);
    }
    if (!copied) error = failure.message();
    return copied;
}

// A journal is played back (or dropped) by the first read: the check reads copies, so that
// a damaged file is kept exactly as it was found.
State checkThroughCopy(const std::string& path, const ShippedSaveData& shipped, Findings& f) {
    const std::string copy = path + ".check";
    Findings onCopy;
    bool wrote = false;
    std::string error;
    State state = State::UNCHECKED;
    if (copyWithSideFiles(path, copy, error)) {
        state = checkDatabase(copy, shipped, onCopy, wrote);
    } else {
        onCopy.cause = "no room to check a copy: " + error;
    }
    removeWithSideFiles(copy);
    // The copy proved the file mendable: the same mends go into the file itself, whose
    // journal its first connection plays back first; it is checked again on the way.
    if (state == State::SOUND && wrote) return checkDatabase(path, shipped, f, wrote);
    f.cause = onCopy.cause;
    f.mends.insert(f.mends.end(), onCopy.mends.begin(), onCopy.mends.end());
    return state;
}

State look(const std::string& path, Findings& f) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        f.cause = "a folder in the file's place";
        return State::DAMAGED;
    }
    if (!moveAsideSideFilesThatAreNotFiles(path, f)) return State::UNWRITABLE;
    std::string why;
    if (!mayWrite(path, why)) {
        f.cause = "may not be written: " + why;
        return State::UNWRITABLE;
    }
    bool sideFiles = false;
    for (const char* side : SIDE_FILES) sideFiles = sideFiles || present(path + side);
    const ShippedSaveData shipped = ShippedSaveData::read();
    bool wrote = false;
    // Reading changes nothing in a file without a journal, and a mend is its own transaction.
    return sideFiles ? checkThroughCopy(path, shipped, f) : checkDatabase(path, shipped, f, wrote);
}

}  // namespace

SaveDataState check(const std::string& path, std::string& reason) {
    Findings f;
    const State state = look(path, f);
    reason = f.text(state);
    return state;
}

}  // namespace SaveDataCheck
}  // namespace Qel
