#include "InappPurchaseDelegate.h"
