/*
 * Maps meat_number rows to MeatNumber values; the order comes from the query, not from later
 * sorting.
 */
#pragma once
#include <string>
#include <vector>

#include "MeatNumber.h"
#include "StaticDataDaoBase.h"

class MeatNumberDao : public StaticDataDaoBase<MeatNumber> {
public:
    static const std::string BASE_QUERY;

    void setAllValue(MeatNumber& number, SQLite::Statement& statement) override;

    std::vector<MeatNumber> selectAll();  // by sequence
};
