#pragma once
// The question "which girls can she evolve into now": the player's abilities, the current
// girl with her special destinations, and the rank asked for.
#include <cstdint>
#include <string>
#include <vector>

#include "GIRL_RANK.h"

class EvolutionState {
public:
    EvolutionState(const int64_t& vitality, const int64_t& intelligence, const int64_t& beauty,
                   const std::string& girl_code, const std::vector<std::string>& destinations,
                   const GIRL_RANK& rank);

    int64_t vitality;
    int64_t intelligence;
    int64_t beauty;
    std::string girl_code;
    std::vector<std::string> destinations;
    GIRL_RANK rank;
};
