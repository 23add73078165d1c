/*
 * Defines two neutral factors: at 1, multiplying or dividing by them changes nothing.
 */
#include "DebugParam.h"

const int64_t DebugParam::MEAT_PARAM_CORRECT = 1;
const int64_t DebugParam::GUSH_SPEED_CORRECT = 1;
