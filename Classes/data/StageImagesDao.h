/*
 * Declares the reader that turns rows of the static content database into StageImage objects,
 * filtered by stage and success number.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "StageImage.h"
#include "StaticDataDaoBase.h"

class StageImagesDao : public StaticDataDaoBase<StageImage> {
public:
    void setAllValue(StageImage& image, SQLite::Statement& statement) override;

    // In the table's row order.
    std::vector<StageImage> selectByCodeAndNumber(const std::string& stage_code, const int32_t& success_number);
};
