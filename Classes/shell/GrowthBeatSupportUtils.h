#pragma once
// Crediting the points the marketing service rewards, and its event ids.
#include <cstdint>
#include <string>

class GrowthBeatSupportUtils {
public:
    GrowthBeatSupportUtils() = delete;

    inline static const std::string EVENT_ID_MAIN_GAME_START = "maingamestart";
    // The most points one reward may credit.
    static constexpr int64_t MAX_REWARD_POINTS = 2147483647;

    // Credits the points of a text of decimal digits, 0 to MAX_REWARD_POINTS, and tells the
    // screens showing points to redraw. Any other text (a sign, blanks, letters, too large a
    // value) is logged and credits nothing; returns whether it was credited.
    static bool addPoints(const std::string& text);
};
