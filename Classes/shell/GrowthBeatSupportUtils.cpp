#include "GrowthBeatSupportUtils.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "PurchaseUtils.h"
#include "StringUtils.h"
#include "engine/Log.h"

int64_t GrowthBeatSupportUtils::readPoints(const std::string& text) {
    // The standard reading: blanks, a sign, then the leading digits; 0 without digits.
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > MAX_REWARD_POINTS) return -1;
    return value < 0 ? 0 : value;  // a negative reward never takes points away
}

int64_t GrowthBeatSupportUtils::addPoints(const std::string& text) {
    int64_t points = readPoints(text);
    bool plain = !text.empty();
    for (char c : text) plain = plain && std::isdigit(static_cast<unsigned char>(c));
    if (points < 0) {
        engine::log("[GrowthBeatSupportUtils::addPoints()] points text \"%s\" is out of range: nothing credited",
                    Qel::StringUtils::escapeControls(text).c_str());
        points = 0;
    } else if (!plain) {
        engine::log("[GrowthBeatSupportUtils::addPoints()] points text \"%s\" reads as %lld",
                    Qel::StringUtils::escapeControls(text).c_str(), static_cast<long long>(points));
    }
    // Sent for every text, so that the shown points are redrawn.
    Qel::PurchaseUtils::creditVirtualMoney(points);
    return points;
}
