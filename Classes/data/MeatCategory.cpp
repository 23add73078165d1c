/*
 * Loads a category's name and order by its key and tells which ability icons belong to it. The
 * icons follow from the key alone, so they do not depend on the row being found.
 */
#include "MeatCategory.h"

#include "MeatCategoryDao.h"

const std::string CATEGORY_TORVANEL = "torvanel";
const std::string CATEGORY_PROC = "proc";
const std::string CATEGORY_HEALTHY = "healthy";
const std::string CATEGORY_ODD = "odd";
const std::string CATEGORY_FANTASY = "fantasy";
const std::string CATEGORY_STEAK = "steak";
const std::string FILENAME_VITALITY = "p_tairyoku.png";
const std::string FILENAME_INTELLIGENCE = "p_chiryoku.png";
const std::string FILENAME_BEAUTY = "p_biyou.png";

MeatCategory::MeatCategory() = default;

MeatCategory::MeatCategory(const std::string& category) : _category(category) { load(); }

MeatCategory::~MeatCategory() = default;

void MeatCategory::load() {
    MeatCategoryDao dao;
    dao.selectByCategory(*this);
}

std::vector<std::string> MeatCategory::getIconFilenames() const {
    std::vector<std::string> icons;
    // Three categories show one icon and three show two: odd gets vitality and intelligence,
    // fantasy intelligence and beauty, steak vitality and beauty. An unknown or empty category
    // gets an empty list.
    if (_category == CATEGORY_TORVANEL || _category == CATEGORY_ODD || _category == CATEGORY_STEAK)
        icons.push_back(FILENAME_VITALITY);
    if (_category == CATEGORY_PROC || _category == CATEGORY_ODD || _category == CATEGORY_FANTASY)
        icons.push_back(FILENAME_INTELLIGENCE);
    if (_category == CATEGORY_HEALTHY || _category == CATEGORY_FANTASY || _category == CATEGORY_STEAK)
        icons.push_back(FILENAME_BEAUTY);
    return icons;
}
