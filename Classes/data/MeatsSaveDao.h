#pragma once
// Progress rows of the meats: unlocked flag and counts, only ever updated by code.
#include <string>
#include <vector>

#include "Meat.h"
#include "SaveDataDaoBase.h"

class MeatsSaveDao : public SaveDataDaoBase<Meat> {
public:
    void setAllValue(Meat& meat, SQLite::Statement& statement) override;

    bool update(const Meat& meat);
    void selectByCode(Meat& meat, const std::string& code);
    std::vector<Meat> selectByEnable(bool flag);
    std::vector<Meat> selectAll();
};
