#include "DeployedMeatsDao.h"

#include <optional>

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

namespace {
const char* const DELETE_ALL_SQL = "DELETE FROM deployed_meats";
}

void DeployedMeatsDao::setAllValue(DeployedMeat& meat, SQLite::Statement& statement) {
    meat.set_sequence(statement.getColumn(0).getInt());
    meat.set_code(statement.getColumn(1).getString());
    meat.set_relative_percentage_x(statement.getColumn(2).getDouble());
    meat.set_relative_percentage_y(statement.getColumn(3).getDouble());
}

std::deque<DeployedMeat> DeployedMeatsDao::selectAll() {
    const std::vector<DeployedMeat> rows = DaoBase<DeployedMeat>::selectAll(
        "SELECT sequence,code,relative_percentage_x,relative_percentage_y FROM deployed_meats ORDER BY sequence ASC");
    return std::deque<DeployedMeat>(rows.begin(), rows.end());
}

bool DeployedMeatsDao::deleteAll() {
    return guarded([this](SQLite::Database& db) { write(db, DELETE_ALL_SQL); });
}

bool DeployedMeatsDao::deleteAndInsert(const std::deque<DeployedMeat>& meats) {
    return guarded([this, &meats](SQLite::Database& db) {
        // Inside a save transaction the rewrite is a part of it; alone it is a transaction of
        // its own, rolled back by its destructor unless committed.
        std::optional<SQLite::Transaction> own;
        if (sqlite3_get_autocommit(db.getHandle())) own.emplace(db);
        write(db, DELETE_ALL_SQL);
        // Prepared once, run once per meat.
        SQLite::Statement insert(db,
                                 "INSERT INTO deployed_meats "
                                 "(sequence,code,relative_percentage_x,relative_percentage_y) VALUES(?,?,?,?)");
        for (const DeployedMeat& meat : meats) {
            write(insert, {meat.get_sequence(), meat.get_code(), meat.get_relative_percentage_x(),
                           meat.get_relative_percentage_y()});
        }
        if (own) own->commit();
    });
}
