#pragma once
// Progress rows of the meat journeys, only ever updated by level.
#include <cstdint>
#include <vector>

#include "Challenge.h"
#include "SaveDataDaoBase.h"

class ChallengesSaveDao : public SaveDataDaoBase<Challenge> {
public:
    void setAllValue(Challenge& challenge, SQLite::Statement& statement) override;

    bool update(const Challenge& challenge);
    void selectByLevel(Challenge& challenge, const int32_t& level);
    std::vector<Challenge> selectByEnable(bool flag);
    std::vector<Challenge> selectAll();
};
