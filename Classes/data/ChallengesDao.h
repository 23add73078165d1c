#pragma once
// Content rows of the meat journeys.
#include <string>
#include <vector>

#include "Challenge.h"
#include "StaticDataDaoBase.h"

class ChallengesDao : public StaticDataDaoBase<Challenge> {
public:
    static const std::string BASE_QUERY;

    void setAllValue(Challenge& challenge, SQLite::Statement& statement) override;

    void selectBySaveData(Challenge& challenge);
    // Content columns of every element, paired by level.
    void selectBySaveData(std::vector<Challenge>& challenges);
};
