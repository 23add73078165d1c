#pragma once
// Content rows of the meats.
#include <string>
#include <vector>

#include "Meat.h"
#include "StaticDataDaoBase.h"

class MeatsDao : public StaticDataDaoBase<Meat> {
public:
    static const std::string BASE_QUERY;

    void setAllValue(Meat& meat, SQLite::Statement& statement) override;

    void selectBySaveData(Meat& meat);
    // Content columns of every element, paired by code.
    void selectBySaveData(std::vector<Meat>& meats);
    void selectByCategoryAndRank(Meat& meat);
};
