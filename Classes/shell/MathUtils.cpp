#include "MathUtils.h"
