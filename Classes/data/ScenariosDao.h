#pragma once
// Reads one script: every line of a key, in the table's row order.
#include <string>
#include <vector>

#include "Scenario.h"
#include "StaticDataDaoBase.h"

class ScenariosDao : public StaticDataDaoBase<Scenario> {
public:
    void setAllValue(Scenario& line, SQLite::Statement& statement) override;

    void selectByStageCode(std::vector<Scenario>& out, const std::string& key);
};
