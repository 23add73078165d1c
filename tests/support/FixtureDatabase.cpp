/*
 * Builds SQLite files from the schema scripts of one kind and runs further SQL on them. create()
 * removes the old file, opens a new one, runs the sorted scripts and then the caller's rows, while
 * exec() works on a file that exists. Failures at any step become exceptions, and Connection
 * closes the database on the way out.
 */
#include "FixtureDatabase.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sqlite3.h>

namespace testing_support {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory order is unspecified, so the paths are sorted to make the scripts run in the same
// order everywhere. A file named just ".schema.sql" is left out, as the name must be longer than
// the suffix.
std::vector<std::filesystem::path> schemaFiles(const std::string& kind) {
    const std::filesystem::path dir = std::filesystem::path(PROJECT_SOURCE_DIR) / "resources" / "sql" / kind;
    if (!std::filesystem::is_directory(dir)) throw std::runtime_error("no schema folder " + dir.string());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const std::string suffix = ".schema.sql";
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Runs all statements in the text and stops at the first failure; those before it stay in effect
// unless the script opened a transaction. SQLite allocates the error text, so it is copied before
// being freed.
void run(sqlite3* db, const std::string& sql, const std::string& what) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = what + ": " + (error ? error : "unknown error");
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

struct Connection {
    sqlite3* db = nullptr;
    explicit Connection(const std::string& path, int flags) {
        if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
            const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            // A failed open can still leave a handle, and the destructor does not run when a
            // constructor throws, so it is closed here after its message is copied.
            sqlite3_close(db);
            throw std::runtime_error("cannot open " + path + ": " + message);
        }
    }
    ~Connection() { sqlite3_close(db); }
};

}  // namespace

void FixtureDatabase::create(const std::string& path, const std::string& kind, const std::string& rowsSql) {
    std::filesystem::remove(path);
    Connection connection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    for (const auto& file : schemaFiles(kind)) run(connection.db, readFile(file), file.string());
    if (!rowsSql.empty()) run(connection.db, rowsSql, "rows");
}

void FixtureDatabase::exec(const std::string& path, const std::string& sql) {
    // Without the CREATE flag a missing file is an error instead of a new empty database.
    Connection connection(path, SQLITE_OPEN_READWRITE);
    run(connection.db, sql, path);
}

}  // namespace testing_support
