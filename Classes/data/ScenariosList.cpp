/*
 * Loads one script into memory and walks it with two independent cursors, one rising from the
 * first line and one falling from the last. load must come before the getters, and calling it
 * again restarts both cursors.
 */
#include "ScenariosList.h"

#include "ScenariosDao.h"
#include "StringUtils.h"

ScenariosList::ScenariosList() = default;

ScenariosList::~ScenariosList() = default;

void ScenariosList::load(const std::string& key) {
    scenario_lines.clear();
    auto_increment_index = 0;
    {
        ScenariosDao dao;
        dao.selectByStageCode(scenario_lines, key);
    }
    newLineAllText();
    // Three lines start the reverse cursor at 2; an empty script gives -1, which
    // isScenarioEndReverse reports as ended at once.
    auto_increment_index_reverse = static_cast<int32_t>(scenario_lines.size()) - 1;
}

void ScenariosList::newLineAllText() {
    for (Scenario& line : scenario_lines)
        line.set_sentence(Qel::StringUtils::replaceByNewline(line.get_sentence(), Qel::StringUtils::NEW_LINE_STR));
}

Scenario ScenariosList::getScenarioByAutoIncrementIndex() {
    if (!isValidIndex(auto_increment_index)) return Scenario();
    // Returns a copy of the current line, then advances; at the end the cursor stays put.
    return scenario_lines[auto_increment_index++];
}

Scenario ScenariosList::getScenarioByAutoIncrementIndexReverse() {
    if (!isValidIndex(auto_increment_index_reverse)) return Scenario();
    return scenario_lines[auto_increment_index_reverse--];
}

// Peeks at the forward line without moving the cursor.
Scenario ScenariosList::getScenario() {
    if (!isValidIndex(auto_increment_index)) return Scenario();
    return scenario_lines[auto_increment_index];
}

bool ScenariosList::isScenarioEnd() const {
    return auto_increment_index >= static_cast<int32_t>(scenario_lines.size());
}

bool ScenariosList::isScenarioEndReverse() const { return auto_increment_index_reverse < 0; }

bool ScenariosList::isValidIndex(const int& i) const {
    return 0 <= i && i < static_cast<int>(scenario_lines.size());
}
