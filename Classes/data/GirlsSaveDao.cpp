/*
 * Reads and updates one progress count per girl in the girls table. Updates and single reads name
 * a row by the same code key, and setAllValue takes the columns in the order SELECT_SQL lists
 * them.
 */
#include "GirlsSaveDao.h"

namespace {
const std::string SELECT_SQL = "SELECT code,evolution_count FROM girls";
Qel::SaveRows row(const std::string& code) { return Qel::SaveRows::row("girls", "code", code); }
}  // namespace

void GirlsSaveDao::setAllValue(Girl& girl, SQLite::Statement& statement) {
    girl.set_code(statement.getColumn(0).getString());
    girl.set_evolution_count(statement.getColumn(1).getInt64());
}

// Zero changed rows also passes the >= 0 test, so a code without a row still returns true.
bool GirlsSaveDao::update(const Girl& girl) {
    return save([&](Qel::SaveWriter& writer) {
               writer.replace(row(girl.get_code()), "UPDATE girls SET evolution_count = ? WHERE code = ?",
                              {girl.get_evolution_count(), girl.get_code()});
           }) >= 0;
}

std::vector<Girl> GirlsSaveDao::selectAll() {
    return DaoBase<Girl>::selectAll(Qel::SaveRows::whole("girls"), SELECT_SQL);
}

void GirlsSaveDao::selectByCode(Girl& girl, const std::string& code) {
    selectOne(girl, row(code), SELECT_SQL + " WHERE code = ?", code);
}
