/*
 * Gives all DaoBase instantiations one shared, non-template place to log a database error.
 */
#include "DaoBase.h"

#include "engine/Log.h"

void logDaoException(const std::exception& error) {
    engine::log("exception: %s", error.what());
}
