/*
 * Selects one man's lines from mens_infomation, lowest priority number first.
 */
#include "MensInfomationDao.h"

// The positions match the column list written in selectByMenCode; keep the two in step.
void MensInfomationDao::setAllValue(MenInfomation& line, SQLite::Statement& statement) {
    line.set_men_code(statement.getColumn(0).getString());
    line.set_priority(statement.getColumn(1).getInt());
    line.set_infomation(statement.getColumn(2).getString());
}

std::vector<MenInfomation> MensInfomationDao::selectByMenCode(const std::string& men_code) {
    return selectAll(std::string("SELECT men_code,priority,infomation FROM mens_infomation") +
                         " WHERE men_code = ? ORDER BY priority",
                     men_code);
}
