/*
 * Copies every argument into its own field, so the question stays as it was asked when the player
 * or girl changes later.
 */
#include "EvolutionState.h"

EvolutionState::EvolutionState(const int64_t& vitality_, const int64_t& intelligence_, const int64_t& beauty_,
                               const std::string& girl_code_, const std::vector<std::string>& destinations_,
                               const GIRL_RANK& rank_)
    : vitality(vitality_),
      intelligence(intelligence_),
      beauty(beauty_),
      girl_code(girl_code_),
      destinations(destinations_),
      rank(rank_) {}
