#pragma once
// Content rows of the stages.
#include <string>
#include <vector>

#include "StaticDataDaoBase.h"
#include "Stages.h"

class StagesDao : public StaticDataDaoBase<Stages> {
public:
    static const std::string BASE_QUERY;

    void setAllValue(Stages& stage, SQLite::Statement& statement) override;

    void selectByCode(Stages& stage);
    // Content columns of every element, paired by code.
    void selectBySaveData(std::vector<Stages>& stages);
};
