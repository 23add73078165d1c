/*
 * Starts empty until init() runs; get_all_mens() hands out the list itself, not a copy.
 */
#pragma once
// All men, by code.
#include <vector>

#include "Men.h"

class MensList {
public:
    MensList();
    virtual ~MensList();

    void init();
    void loadSaveData();
    void loadStaticData();
    std::vector<Men>& get_all_mens() { return all_mens; }

private:
    std::vector<Men> all_mens;
};
