/*
 * Looks up one row of the texts table by its code and copies its four columns into a Text, with
 * indexes that follow the SELECT's column order.
 */
#include "TextsDao.h"

void TextsDao::setAllValue(Text& entity, SQLite::Statement& statement) {
    entity.set_code(statement.getColumn(0).getString());
    entity.set_collective(statement.getColumn(1).getString());
    entity.set_sequence(statement.getColumn(2).getInt());
    entity.set_sentence(statement.getColumn(3).getString());
}

void TextsDao::selectByCode(Text& entity, const std::string& code) {
    selectOne(entity, "SELECT code,collective,sequence,sentence FROM texts WHERE code = ?", code);
}
