#pragma once
// Tuning multipliers kept at 1 in a release build.
#include <cstdint>

class DebugParam {
public:
    DebugParam() = delete;
    static const int64_t MEAT_PARAM_CORRECT;  // multiplies every meat's efficiency
    static const int64_t GUSH_SPEED_CORRECT;  // divides the meat appearance interval
};
