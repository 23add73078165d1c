/*
 * Gives read access to the meat categories, filling one in place or returning a list.
 */
#pragma once
#include <string>
#include <vector>

#include "MeatCategory.h"
#include "StaticDataDaoBase.h"

class MeatCategoryDao : public StaticDataDaoBase<MeatCategory> {
public:
    static const std::string BASE_QUERY;

    void setAllValue(MeatCategory& category, SQLite::Statement& statement) override;

    // The object passed in must already carry its category key.
    void selectByCategory(MeatCategory& category);
    std::vector<MeatCategory> selectAll();  // by sequence
};
