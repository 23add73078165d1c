#pragma once
// The lines of one script, handed out one by one forward (the talks) or backward (the talk
// history). Past either end every getter gives an empty line.
#include <cstdint>
#include <string>
#include <vector>

#include "Scenario.h"

class ScenariosList {
public:
    ScenariosList();
    virtual ~ScenariosList();

    void load(const std::string& key);
    Scenario getScenarioByAutoIncrementIndex();
    Scenario getScenarioByAutoIncrementIndexReverse();
    Scenario getScenario();
    bool isScenarioEnd() const;
    bool isScenarioEndReverse() const;
    bool isValidIndex(const int& i) const;

private:
    void newLineAllText();

    std::vector<Scenario> scenario_lines;
    int32_t auto_increment_index = 0;
    int32_t auto_increment_index_reverse = 0;
};
