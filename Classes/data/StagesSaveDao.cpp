#include "StagesSaveDao.h"

#include <string>

namespace {
const std::string SELECT_SQL = "SELECT code,success_1,success_2 FROM stages";
}

void StagesSaveDao::setAllValue(Stages& stage, SQLite::Statement& statement) {
    stage.set_code(statement.getColumn(0).getString());
    stage.set_success_1(statement.getColumn(1).getInt());
    stage.set_success_2(statement.getColumn(2).getInt());
}

bool StagesSaveDao::update(const Stages& stage) {
    int changed = 0;
    const bool ran = guarded([&](SQLite::Database& db) {
        changed = write(db, "UPDATE stages SET success_1 = ?, success_2 = ? WHERE code = ?", stage.get_success_1(),
                        stage.get_success_2(), stage.get_code());
    });
    return ran && changed > 0;
}

void StagesSaveDao::selectByCode(Stages& stage) { selectOne(stage, SELECT_SQL + " WHERE code = ?", stage.get_code()); }

std::vector<Stages> StagesSaveDao::selectAll() { return DaoBase<Stages>::selectAll(SELECT_SQL + " ORDER BY code"); }
