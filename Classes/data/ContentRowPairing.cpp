/*
 * Writes the two mismatch messages of pairByKey, each with the calling DAO and the key; neither
 * stops the pairing.
 */
#include "ContentRowPairing.h"

#include "engine/Log.h"

void ContentRowPairing::logMissingRow(const char* owner, const std::string& key) {
    engine::log("[%s] no content row for key %s", owner, key.c_str());
}

void ContentRowPairing::logUnexpectedRow(const char* owner, const std::string& key) {
    engine::log("[%s] content row %s matches no save row", owner, key.c_str());
}
