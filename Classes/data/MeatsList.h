#pragma once
// All meats, the unlocked ones, and the appearance targets: for each category among the
// unlocked meats (in order of first appearance by code), its highest-rank unlocked meat.
#include <string>
#include <vector>

#include "Meat.h"

class MeatsList {
public:
    MeatsList();
    virtual ~MeatsList();

    void init();
    void loadSaveData();
    void loadStaticData();
    void initGushTargets();

    std::vector<Meat>& get_gush_targets() { return gush_targets; }

private:
    std::vector<std::string> getEnableCategories() const;
    Meat getGushTargetByCategory(const std::string& category) const;

    std::vector<Meat> all_meats;
    std::vector<Meat> enable_meats;
    std::vector<Meat> gush_targets;
};
