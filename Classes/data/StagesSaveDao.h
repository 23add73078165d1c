#pragma once
// Progress rows of the stages: the two won flags, only ever updated by code.
#include <vector>

#include "SaveDataDaoBase.h"
#include "Stages.h"

class StagesSaveDao : public SaveDataDaoBase<Stages> {
public:
    void setAllValue(Stages& stage, SQLite::Statement& statement) override;

    // True only when the stage's row was written (false on an error or a missing row).
    bool update(const Stages& stage);
    void selectByCode(Stages& stage);
    std::vector<Stages> selectAll();
};
