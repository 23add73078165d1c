/*
 * Gives access to mens_infomation one man at a time; setAllValue maps each row to an object.
 */
#pragma once
#include <string>
#include <vector>

#include "MenInfomation.h"
#include "StaticDataDaoBase.h"

class MensInfomationDao : public StaticDataDaoBase<MenInfomation> {
public:
    void setAllValue(MenInfomation& line, SQLite::Statement& statement) override;

    std::vector<MenInfomation> selectByMenCode(const std::string& men_code);  // by priority
};
