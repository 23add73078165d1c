#pragma once
// The steps of the most meats on the grill, in display order (the shop's meat-count list).
#include <vector>

#include "MeatNumber.h"

class MeatNumberList {
public:
    MeatNumberList();
    virtual ~MeatNumberList();

    void init();
    std::vector<MeatNumber> get_meat_numbers() const { return meat_numbers; }

private:
    std::vector<MeatNumber> meat_numbers;
};
