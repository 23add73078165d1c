#pragma once
// Content rows of the men (note the column order: description before job).
#include <string>
#include <vector>

#include "Men.h"
#include "StaticDataDaoBase.h"

class MensDao : public StaticDataDaoBase<Men> {
public:
    static const std::string BASE_QUERY;

    void setAllValue(Men& man, SQLite::Statement& statement) override;

    void selectBySaveData(Men& man);
    // Content columns of every element, paired by code.
    void selectBySaveData(std::vector<Men>& mens);
};
