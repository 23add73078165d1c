/*
 * Loads script lines from the scenarios table, with the query's column order matching the
 * positions setAllValue reads.
 */
#include "ScenariosDao.h"

void ScenariosDao::setAllValue(Scenario& line, SQLite::Statement& statement) {
    line.set_stage_code(statement.getColumn(0).getString());
    line.set_sequence(statement.getColumn(1).getInt());
    line.set_role(statement.getColumn(2).getInt());
    line.set_sentence(statement.getColumn(3).getString());
    line.set_effect(statement.getColumn(4).getInt());
    line.set_image_path(statement.getColumn(5).getString());
}

void ScenariosDao::selectByStageCode(std::vector<Scenario>& out, const std::string& key) {
    // No ORDER BY: a script plays in the order its lines were stored.
    const std::vector<Scenario> lines = DaoBase<Scenario>::selectAll(
        "SELECT stage_code,sequence,role,sentence,effect,image_path FROM scenarios WHERE stage_code = ?", key);
    // Appends without clearing, so lines already in the vector stay in front; ScenariosList::load
    // empties its vector first.
    out.insert(out.end(), lines.begin(), lines.end());
}
