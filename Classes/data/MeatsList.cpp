/*
 * Loads all meats and the enabled ones from the progress rows, completes both with content rows,
 * then derives the gush targets. The order in init() matters: pairing needs the codes, and the
 * targets need category and rank, which come with the content.
 */
#include "MeatsList.h"

#include <algorithm>

#include "MeatsDao.h"
#include "MeatsSaveDao.h"

MeatsList::MeatsList() = default;

MeatsList::~MeatsList() = default;

void MeatsList::init() {
    loadSaveData();
    loadStaticData();
    initGushTargets();
}

void MeatsList::loadSaveData() {
    MeatsSaveDao dao;
    all_meats = dao.selectAll();
    enable_meats = dao.selectByEnable(true);
}

void MeatsList::loadStaticData() {
    MeatsDao dao;
    dao.selectBySaveData(all_meats);
    dao.selectBySaveData(enable_meats);
}

void MeatsList::initGushTargets() {
    // Without this a second init() would append the same targets again.
    gush_targets.clear();
    for (const std::string& category : getEnableCategories()) {
        Meat best = getGushTargetByCategory(category);
        // Rank 0 is treated as no match found.
        if (best.get_rank() != 0) gush_targets.push_back(best);
    }
}

std::vector<std::string> MeatsList::getEnableCategories() const {
    std::vector<std::string> categories;
    for (const Meat& meat : enable_meats) {
        const std::string category = meat.get_category();
        if (std::find(categories.begin(), categories.end(), category) == categories.end())
            categories.push_back(category);
    }
    return categories;
}

Meat MeatsList::getGushTargetByCategory(const std::string& category) const {
    Meat best;
    for (const Meat& meat : enable_meats) {
        // Strictly greater, so of two meats with equal rank the earlier one stays.
        if (meat.get_category() == category && meat.get_rank() > best.get_rank()) best = meat;
    }
    return best;
}
