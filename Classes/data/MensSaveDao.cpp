/*
 * Reads and updates the success and fail counts of mens, keyed by code.
 */
#include "MensSaveDao.h"

namespace {
const std::string SELECT_SQL = "SELECT code,success_count,fail_count FROM mens";
}

// Also sets the code, which MensDao then uses to find the content row.
void MensSaveDao::setAllValue(Men& man, SQLite::Statement& statement) {
    man.set_code(statement.getColumn(0).getString());
    man.set_success_count(statement.getColumn(1).getInt64());
    man.set_fail_count(statement.getColumn(2).getInt64());
}

// The code is bound last, for the WHERE. A code without a row changes nothing.
bool MensSaveDao::update(const Men& man) {
    return execute("UPDATE mens SET success_count = ?, fail_count = ? WHERE code = ?", man.get_success_count(),
                   man.get_fail_count(), man.get_code());
}

void MensSaveDao::selectByCode(Men& man, const std::string& code) {
    selectOne(man, SELECT_SQL + " WHERE code = ?", code);
}

std::vector<Men> MensSaveDao::selectAll() { return DaoBase<Men>::selectAll(SELECT_SQL + " order by code"); }
