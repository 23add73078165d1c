#pragma once
// The save table of the meats on the grill. The table is only ever rewritten as a whole.
#include <deque>

#include "DeployedMeat.h"
#include "SaveDataDaoBase.h"

class DeployedMeatsDao : public SaveDataDaoBase<DeployedMeat> {
public:
    void setAllValue(DeployedMeat& meat, SQLite::Statement& statement) override;

    // Every row, by sequence.
    std::deque<DeployedMeat> selectAll();
    // False when it failed (logged).
    bool deleteAll();
    // Empties the table and inserts the meats in queue order, in one transaction: on any
    // failure the table keeps the rows it had. False when it failed (logged).
    bool deleteAndInsert(const std::deque<DeployedMeat>& meats);
};
