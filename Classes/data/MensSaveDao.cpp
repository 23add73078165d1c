/*
 * Loads and stores the two battle counts of each man, one row per code. All reads share
 * SELECT_SQL, and setAllValue relies on its column order.
 */
#include "MensSaveDao.h"

namespace {
const std::string SELECT_SQL = "SELECT code,success_count,fail_count FROM mens";
Qel::SaveRows row(const std::string& code) { return Qel::SaveRows::row("mens", "code", code); }
}  // namespace

void MensSaveDao::setAllValue(Men& man, SQLite::Statement& statement) {
    man.set_code(statement.getColumn(0).getString());
    man.set_success_count(statement.getColumn(1).getInt64());
    man.set_fail_count(statement.getColumn(2).getInt64());
}

bool MensSaveDao::update(const Men& man) {
    return save([&](Qel::SaveWriter& writer) {
               // Values follow the placeholders: both counts first, then the code for the WHERE,
               // although SELECT_SQL lists the code first.
               writer.replace(row(man.get_code()), "UPDATE mens SET success_count = ?, fail_count = ? WHERE code = ?",
                              {man.get_success_count(), man.get_fail_count(), man.get_code()});
           }) >= 0;
}

void MensSaveDao::selectByCode(Men& man, const std::string& code) {
    selectOne(man, row(code), SELECT_SQL + " WHERE code = ?", code);
}

// The base call is qualified because this parameterless selectAll hides it.
std::vector<Men> MensSaveDao::selectAll() {
    return DaoBase<Men>::selectAll(Qel::SaveRows::whole("mens"), SELECT_SQL + " order by code");
}
