/*
 * Loads the grill's rows and replaces them as a whole. Both writing methods end in
 * deleteAndInsert, which builds a list of statements and hands it to the save in one rewrite.
 */
#include "DeployedMeatsDao.h"

#include <vector>

namespace {
const char* const DELETE_ALL_SQL = "DELETE FROM deployed_meats";
const char* const INSERT_SQL =
    "INSERT INTO deployed_meats (sequence,code,relative_percentage_x,relative_percentage_y) VALUES(?,?,?,?)";
const Qel::SaveRows GRILL = Qel::SaveRows::whole("deployed_meats");
}  // namespace

// The indexes follow the column order of the SELECT in selectAll.
void DeployedMeatsDao::setAllValue(DeployedMeat& meat, SQLite::Statement& statement) {
    meat.set_sequence(statement.getColumn(0).getInt());
    meat.set_code(statement.getColumn(1).getString());
    meat.set_relative_percentage_x(statement.getColumn(2).getDouble());
    meat.set_relative_percentage_y(statement.getColumn(3).getDouble());
}

std::deque<DeployedMeat> DeployedMeatsDao::selectAll() {
    // The base must be named, because this class's own selectAll hides the inherited ones.
    const std::vector<DeployedMeat> rows = DaoBase<DeployedMeat>::selectAll(
        GRILL, "SELECT sequence,code,relative_percentage_x,relative_percentage_y FROM deployed_meats ORDER BY sequence ASC");
    return std::deque<DeployedMeat>(rows.begin(), rows.end());
}

// With no meats the list holds the DELETE alone.
bool DeployedMeatsDao::deleteAll() { return deleteAndInsert({}); }

bool DeployedMeatsDao::deleteAndInsert(const std::deque<DeployedMeat>& meats) {
    // One save: the file takes the whole rewrite or none of it.
    return save([&meats](Qel::SaveWriter& writer) {
               // The DELETE has to stay first, or it would remove the rows just inserted. Two
               // meats give three statements: DELETE, INSERT, INSERT.
               std::vector<SqlWrite> statements{{DELETE_ALL_SQL, {}}};
               for (const DeployedMeat& meat : meats) {
                   // The values stand in the order of the columns in INSERT_SQL; the cook state is
                   // not stored.
                   statements.push_back({INSERT_SQL,
                                         {meat.get_sequence(), meat.get_code(), meat.get_relative_percentage_x(),
                                          meat.get_relative_percentage_y()}});
               }
               writer.rewrite("deployed_meats", std::move(statements));
           }) >= 0;
}
