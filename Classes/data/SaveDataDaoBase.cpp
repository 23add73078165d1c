#include "SaveDataDaoBase.h"
