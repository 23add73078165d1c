/*
 * Reads and writes the progress half of a challenge; the name, scripts, price and rewards are
 * never touched here. The reads share one column list, which setAllValue takes apart by position,
 * and the write goes through save() as a replace of the one row with that level.
 */
#include "ChallengesSaveDao.h"

#include <string>

namespace {
const std::string SELECT_SQL = "SELECT level,enable,success_count,fail_count FROM challenges";
const Qel::SaveRows TABLE = Qel::SaveRows::whole("challenges");
Qel::SaveRows row(int32_t level) { return Qel::SaveRows::row("challenges", "level", level); }
}  // namespace

// The indexes follow the column order of SELECT_SQL, so both must change together.
void ChallengesSaveDao::setAllValue(Challenge& challenge, SQLite::Statement& statement) {
    challenge.set_level(statement.getColumn(0).getInt());
    challenge.set_enable(statement.getColumn(1).getInt());
    challenge.set_success_count(statement.getColumn(2).getInt64());
    challenge.set_fail_count(statement.getColumn(3).getInt64());
}

bool ChallengesSaveDao::update(const Challenge& challenge) {
    // A negative result of save() means failure; zero still counts as success.
    return save([&](Qel::SaveWriter& writer) {
               writer.replace(row(challenge.get_level()),
                              "UPDATE challenges SET enable = ?, success_count = ?, fail_count = ? WHERE level = ?",
                              {challenge.get_enable(), challenge.get_success_count(), challenge.get_fail_count(),
                               challenge.get_level()});
           }) >= 0;
}

void ChallengesSaveDao::selectByLevel(Challenge& challenge, const int32_t& level) {
    selectOne(challenge, row(level), SELECT_SQL + " WHERE level = ?", level);
}

std::vector<Challenge> ChallengesSaveDao::selectByEnable(bool flag) {
    // Matches exactly 1 or 0, so a row with another enable value appears in neither list.
    return DaoBase<Challenge>::selectAll(TABLE, SELECT_SQL + " WHERE enable = ? order by level", flag ? 1 : 0);
}

std::vector<Challenge> ChallengesSaveDao::selectAll() {
    return DaoBase<Challenge>::selectAll(TABLE, SELECT_SQL + " order by level");
}
