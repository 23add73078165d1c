/*
 * Maps a stage's code and two won flags to its save row. Reads and writes both name the row they
 * touch, so that the save can keep track of it.
 */
#include "StagesSaveDao.h"

#include <string>

namespace {
const std::string SELECT_SQL = "SELECT code,success_1,success_2 FROM stages";
Qel::SaveRows row(const std::string& code) { return Qel::SaveRows::row("stages", "code", code); }
}  // namespace

void StagesSaveDao::setAllValue(Stages& stage, SQLite::Statement& statement) {
    stage.set_code(statement.getColumn(0).getString());
    stage.set_success_1(statement.getColumn(1).getInt());
    stage.set_success_2(statement.getColumn(2).getInt());
}

// A failed save gives -1 and a missing row changes 0 rows, so only a positive count means the
// flags were stored.
bool StagesSaveDao::update(const Stages& stage) {
    return save([&](Qel::SaveWriter& writer) {
               writer.replace(row(stage.get_code()), "UPDATE stages SET success_1 = ?, success_2 = ? WHERE code = ?",
                              {stage.get_success_1(), stage.get_success_2(), stage.get_code()});
           }) > 0;
}

void StagesSaveDao::selectByCode(Stages& stage) {
    selectOne(stage, row(stage.get_code()), SELECT_SQL + " WHERE code = ?", stage.get_code());
}

std::vector<Stages> StagesSaveDao::selectAll() {
    // The base is named because this class's own selectAll hides the inherited one.
    return DaoBase<Stages>::selectAll(Qel::SaveRows::whole("stages"), SELECT_SQL + " ORDER BY code");
}
