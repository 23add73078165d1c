/*
 * Holds the untemplated helpers of the data-access objects: logging a failure, binding values and
 * running one write.
 */
#include "DaoBase.h"

#include <SQLiteCpp/Database.h>

#include "engine/Log.h"

void logDaoException(const std::exception& error) {
    engine::log("exception: %s", error.what());
}

void bindValues(SQLite::Statement& statement, const std::vector<SqlValue>& values) {
    // SQLite numbers its parameters from 1, not 0.
    int index = 1;
    for (const SqlValue& value : values) {
        // Picks the bind overload for the type the variant holds.
        std::visit([&](const auto& v) { statement.bind(index, v); }, value);
        ++index;
    }
}

int runWrite(SQLite::Database& db, const SqlWrite& write) {
    SQLite::Statement statement(db, write.sql);
    bindValues(statement, write.values);
    return statement.exec();
}
