/*
 * Builds two Japanese texts from the stored values; a price of 300 gives 300ptで解放できます.
 */
#include "MeatNumber.h"

#include "StringUtils.h"

MeatNumber::MeatNumber() = default;

MeatNumber::~MeatNumber() = default;

std::string MeatNumber::getDescription() const {
    return "肉が最大で\n" + Qel::StringUtils::toString(_number) + "個出てくるようになる";
}

std::string MeatNumber::getPriceString() const { return Qel::StringUtils::toString(_price) + "ptで解放できます"; }
