#pragma once
// Progress rows of the girls: how often the player evolved into each.
#include <string>
#include <vector>

#include "Girl.h"
#include "SaveDataDaoBase.h"

class GirlsSaveDao : public SaveDataDaoBase<Girl> {
public:
    void setAllValue(Girl& girl, SQLite::Statement& statement) override;

    bool update(const Girl& girl);
    // In the table's stored order; the content half is paired by code afterwards.
    std::vector<Girl> selectAll();
    void selectByCode(Girl& girl, const std::string& code);
};
