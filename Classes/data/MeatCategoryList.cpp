/*
 * Reads the categories once on construction through a temporary dao; calling init() again replaces
 * the held list.
 */
#include "MeatCategoryList.h"

#include "MeatCategoryDao.h"

const int MeatCategoryList::MIN_RANK = 1;
const int MeatCategoryList::MAX_RANK = 3;

MeatCategoryList::MeatCategoryList() { init(); }

MeatCategoryList::~MeatCategoryList() = default;

void MeatCategoryList::init() {
    MeatCategoryDao dao;
    meat_categories = dao.selectAll();
}
