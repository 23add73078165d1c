/*
 * Maps the meats table's flag and two counts to Meat objects and writes them back by code. Every
 * read extends SELECT_SQL, whose column order setAllValue depends on.
 */
#include "MeatsSaveDao.h"

namespace {
const std::string SELECT_SQL = "SELECT code,enable,prey_count,fail_count FROM meats";
const Qel::SaveRows TABLE = Qel::SaveRows::whole("meats");
Qel::SaveRows row(const std::string& code) { return Qel::SaveRows::row("meats", "code", code); }
}  // namespace

void MeatsSaveDao::setAllValue(Meat& meat, SQLite::Statement& statement) {
    meat.set_code(statement.getColumn(0).getString());
    meat.set_enable(statement.getColumn(1).getInt());
    meat.set_prey_count(statement.getColumn(2).getInt64());
    meat.set_fail_count(statement.getColumn(3).getInt64());
}

bool MeatsSaveDao::update(const Meat& meat) {
    return save([&](Qel::SaveWriter& writer) {
               // Kept saves merge by row and the latest replaces the earlier, so this sets
               // absolute values; an increment would be lost in the merge.
               writer.replace(row(meat.get_code()), "UPDATE meats SET enable = ?, prey_count = ?, fail_count = ? WHERE code = ?",
                              {meat.get_enable(), meat.get_prey_count(), meat.get_fail_count(), meat.get_code()});
           }) >= 0;
}

void MeatsSaveDao::selectByCode(Meat& meat, const std::string& code) {
    selectOne(meat, row(code), SELECT_SQL + " WHERE code = ?", code);
}

// Rows of any code may match, so the read names the whole table instead of a single row.
std::vector<Meat> MeatsSaveDao::selectByEnable(bool flag) {
    return DaoBase<Meat>::selectAll(TABLE, SELECT_SQL + " WHERE enable = ? order by code", flag ? 1 : 0);
}

std::vector<Meat> MeatsSaveDao::selectAll() { return DaoBase<Meat>::selectAll(TABLE, SELECT_SQL + " order by code"); }
