#pragma once
// The meat categories in display order (the shop's meat list).
#include <vector>

#include "MeatCategory.h"

class MeatCategoryList {
public:
    static const int MIN_RANK;  // 1
    static const int MAX_RANK;  // 3

    MeatCategoryList();
    virtual ~MeatCategoryList();

    void init();
    std::vector<MeatCategory> get_meat_categories() const { return meat_categories; }

private:
    std::vector<MeatCategory> meat_categories;
};
