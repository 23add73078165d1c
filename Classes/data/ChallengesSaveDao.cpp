/*
 * Reads and updates the progress half of a challenge, keyed by level. The reads share one column
 * list and one row mapping, while the update binds its values in the order of its own
 * placeholders. Entities built here hold default content until ChallengesDao fills them.
 */
#include "ChallengesSaveDao.h"

#include <string>

namespace {
const std::string SELECT_SQL = "SELECT level,enable,success_count,fail_count FROM challenges";
}

void ChallengesSaveDao::setAllValue(Challenge& challenge, SQLite::Statement& statement) {
    challenge.set_level(statement.getColumn(0).getInt());
    challenge.set_enable(statement.getColumn(1).getInt());
    challenge.set_success_count(statement.getColumn(2).getInt64());
    challenge.set_fail_count(statement.getColumn(3).getInt64());
}

bool ChallengesSaveDao::update(const Challenge& challenge) {
    // A level without a row changes nothing and still gives true, since no error is raised and no
    // row is inserted.
    return execute("UPDATE challenges SET enable = ?, success_count = ?, fail_count = ? WHERE level = ?",
                   challenge.get_enable(), challenge.get_success_count(), challenge.get_fail_count(),
                   challenge.get_level());
}

void ChallengesSaveDao::selectByLevel(Challenge& challenge, const int32_t& level) {
    selectOne(challenge, SELECT_SQL + " WHERE level = ?", level);
}

std::vector<Challenge> ChallengesSaveDao::selectByEnable(bool flag) {
    // The qualified name is needed because the selectAll declared in this class hides the base
    // template.
    return DaoBase<Challenge>::selectAll(SELECT_SQL + " WHERE enable = ? order by level", flag ? 1 : 0);
}

std::vector<Challenge> ChallengesSaveDao::selectAll() {
    return DaoBase<Challenge>::selectAll(SELECT_SQL + " order by level");
}
