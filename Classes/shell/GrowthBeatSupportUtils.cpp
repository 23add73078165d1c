#include "GrowthBeatSupportUtils.h"

#include "PurchaseUtils.h"
#include "engine/Log.h"

bool GrowthBeatSupportUtils::addPoints(const std::string& text) {
    // Ten digits at most keep the sum within 64 bits before the range test.
    bool valid = !text.empty() && text.size() <= 10;
    int64_t points = 0;
    for (char c : text) {
        if (!valid) break;
        if (c < '0' || c > '9') {
            valid = false;
        } else {
            points = points * 10 + (c - '0');
        }
    }
    if (!valid || points > MAX_REWARD_POINTS) {
        engine::log("[GrowthBeatSupportUtils::addPoints()] ignored points text \"%s\"", text.c_str());
        return false;
    }
    Qel::PurchaseUtils::creditVirtualMoney(points);
    return true;
}
