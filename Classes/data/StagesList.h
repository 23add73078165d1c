/*
 * Owns the stage vector and hands it out by reference, so callers change the list itself.
 */
#pragma once
// All stages, by code.
#include <vector>

#include "Stages.h"

class StagesList {
public:
    StagesList();
    virtual ~StagesList();

    void init();
    void loadSaveData();
    void loadStaticData();
    std::vector<Stages>& get_all_stages() { return all_stages; }

private:
    std::vector<Stages> all_stages;
};
