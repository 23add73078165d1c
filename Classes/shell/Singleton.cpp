#include "Singleton.h"
