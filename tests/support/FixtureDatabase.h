#pragma once
// Small databases for tests, built from the game's own schema files
// (resources/sql/<kind>/*.schema.sql, sorted) plus the rows a case needs.
#include <string>

namespace testing_support {

class FixtureDatabase {
public:
    // kind: "static" (content) or "save". Replaces any file at path. Throws
    // std::runtime_error with SQLite's message when a script fails.
    static void create(const std::string& path, const std::string& kind, const std::string& rowsSql = "");

    // Runs SQL on an existing file (a case that changes rows after creation).
    static void exec(const std::string& path, const std::string& sql);
};

}  // namespace testing_support
