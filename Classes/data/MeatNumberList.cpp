/*
 * Loads the steps on construction; another init() replaces them.
 */
#include "MeatNumberList.h"

#include "MeatNumberDao.h"

MeatNumberList::MeatNumberList() { init(); }

MeatNumberList::~MeatNumberList() = default;

void MeatNumberList::init() {
    MeatNumberDao dao;
    meat_numbers = dao.selectAll();
}
