/*
 * Reads the meat_number table into MeatNumber objects, sorted by sequence.
 */
#include "MeatNumberDao.h"

const std::string MeatNumberDao::BASE_QUERY = "SELECT rank,number,price,sequence FROM meat_number";

// Values are fetched by position, so the indexes must change together with the column list in
// BASE_QUERY.
void MeatNumberDao::setAllValue(MeatNumber& number, SQLite::Statement& statement) {
    number.set_rank(statement.getColumn(0).getInt());
    number.set_number(statement.getColumn(1).getInt());
    number.set_price(statement.getColumn(2).getInt());
    number.set_sequence(statement.getColumn(3).getInt());
}

std::vector<MeatNumber> MeatNumberDao::selectAll() {
    return DaoBase<MeatNumber>::selectAll(BASE_QUERY + " order by sequence");
}
