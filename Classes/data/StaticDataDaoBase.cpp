#include "StaticDataDaoBase.h"
