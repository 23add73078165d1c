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

    // Credits the points of the text read by the standard text-to-integer rule (blanks, a
    // sign, the leading digits; 0 when there are none) and tells the screens showing points
    // to redraw, whatever the text. A negative number credits 0; a number beyond
    // MAX_REWARD_POINTS credits 0 and is logged. Returns the points credited.
    static int64_t addPoints(const std::string& text);

private:
    // The points of the text, negative ones read as 0; -1 when beyond MAX_REWARD_POINTS.
    static int64_t readPoints(const std::string& text);
};
