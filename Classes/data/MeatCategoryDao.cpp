/*
 * Reads meat categories from their content table, one by its key or all in display order.
 */
#include "MeatCategoryDao.h"

const std::string MeatCategoryDao::BASE_QUERY = "SELECT category,name,sequence FROM meat_category";

void MeatCategoryDao::setAllValue(MeatCategory& category, SQLite::Statement& statement) {
    // The column numbers follow the order of names in BASE_QUERY, so the two must change together.
    category.set_category(statement.getColumn(0).getString());
    category.set_name(statement.getColumn(1).getString());
    category.set_sequence(statement.getColumn(2).getInt());
}

void MeatCategoryDao::selectByCategory(MeatCategory& category) {
    selectOne(category, BASE_QUERY + " WHERE category = ?", category.get_category());
}

std::vector<MeatCategory> MeatCategoryDao::selectAll() {
    return DaoBase<MeatCategory>::selectAll(BASE_QUERY + " order by sequence");
}
