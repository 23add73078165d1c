/*
 * Turns a grill meat's stored data into what drawing needs: an image file name from its code and a
 * position from its fractions.
 */
#include "DeployedMeat.h"

#include "ImageUtils.h"

const std::string DeployedMeat::FILENAME_HEAD = "niku_";
const double DeployedMeat::ROASTED_TIME = 3.0;
const double DeployedMeat::BURNT_TIME = 6.0;

DeployedMeat::DeployedMeat() = default;

DeployedMeat::~DeployedMeat() = default;

std::string DeployedMeat::getObjectFileName() const {
    return FILENAME_HEAD + _code + Qel::ImageUtils::IMAGE_EXTENSION;
}

engine::Vec2 DeployedMeat::getRelativePoint(const engine::Size& size) const {
    // Fractions 0.5 and 0.25 on a 200 by 100 grill give (100, 25). Nothing is clamped, so a
    // fraction above 1 lies outside the grill.
    return engine::Vec2(static_cast<float>(size.width * _relative_percentage_x),
                        static_cast<float>(size.height * _relative_percentage_y));
}
