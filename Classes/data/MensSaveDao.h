#pragma once
// Progress rows of the men: battles won and lost, only ever updated by code.
#include <string>
#include <vector>

#include "Men.h"
#include "SaveDataDaoBase.h"

class MensSaveDao : public SaveDataDaoBase<Men> {
public:
    void setAllValue(Men& man, SQLite::Statement& statement) override;

    bool update(const Men& man);
    void selectByCode(Men& man, const std::string& code);
    std::vector<Men> selectAll();
};
