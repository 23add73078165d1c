#include "AlgorithmUtils.h"
